/**
 * What the "global" shortcuts do to the window. Key repeats and a key held
 * down arrive as a stream of presses; the guards below let one toggle or one
 * opacity step through per burst, and never start a second one while the first
 * is still waiting for the host.
 */
import { notifyAlwaysOnTopChanged, stepOpacity } from "@/features/window";
import type { ShortcutHandlers } from "@/features/shortcuts";
import { applyHideTaskbar, type HideTaskbarOutcome } from "./hideTaskbar";
import type { WindowHost } from "./windowHost";

export const MOVE_STEP_PX = 30;
/** Shared by the click-through and hide-taskbar toggles, counted from the end of the last one. */
export const TOGGLE_GUARD_MS = 300;
export const OPACITY_STEP_GUARD_MS = 120;

export interface GlobalWindowPorts {
  host: WindowHost;
  now: () => number;
  dockIcon: boolean;
  getOpacity: () => number;
  setOpacity: (percent: number) => void;
  getClickThrough: () => boolean;
  setClickThrough: (enabled: boolean) => void;
  getSkipTaskbar: () => boolean;
  onClickThroughFailed: () => void;
  onHideTaskbarOutcome: (outcome: HideTaskbarOutcome) => void;
}

const MOVES = {
  moveUp: [0, -MOVE_STEP_PX, "up"],
  moveDown: [0, MOVE_STEP_PX, "down"],
  moveLeft: [-MOVE_STEP_PX, 0, "left"],
  moveRight: [MOVE_STEP_PX, 0, "right"],
} as const;

export class GlobalWindowHandlers {
  private toggling = false;
  private lastToggleEnd = Number.NEGATIVE_INFINITY;
  private stepping = false;
  private lastStep = Number.NEGATIVE_INFINITY;

  constructor(private readonly ports: GlobalWindowPorts) {}

  /** One handler per global action; the show/hide action is carried out by the host itself. */
  handlers(): ShortcutHandlers {
    const handlers: ShortcutHandlers = {
      alwaysOnTop: () => this.toggleAlwaysOnTop(),
      clickThrough: () => this.toggleClickThrough(),
      hideTaskbar: () => this.toggleHideTaskbar(),
      toggleMainWindow: () => undefined,
      increaseOpacity: () => this.stepOpacity(1),
      decreaseOpacity: () => this.stepOpacity(-1),
    };
    for (const [action, [dx, dy, direction]] of Object.entries(MOVES)) {
      handlers[action as keyof typeof MOVES] = () => this.move(dx, dy, direction);
    }
    return handlers;
  }

  async toggleAlwaysOnTop(): Promise<void> {
    const { host } = this.ports;
    try {
      const next = !(await host.isAlwaysOnTop());
      await host.setAlwaysOnTop(next);
      notifyAlwaysOnTopChanged(next);
    } catch (error) {
      console.warn("Failed to toggle always on top:", error);
    }
  }

  private toggleBlocked(): boolean {
    return this.toggling || this.ports.now() - this.lastToggleEnd < TOGGLE_GUARD_MS;
  }

  private async guardedToggle(work: () => Promise<void>): Promise<void> {
    if (this.toggleBlocked()) return;
    this.toggling = true;
    try {
      await work();
    } finally {
      this.toggling = false;
      this.lastToggleEnd = this.ports.now();
    }
  }

  toggleClickThrough(): Promise<void> {
    return this.guardedToggle(async () => {
      const next = !this.ports.getClickThrough();
      try {
        await this.ports.host.setIgnoreCursorEvents(next);
        this.ports.setClickThrough(next);
      } catch (error) {
        console.error("Failed to set click-through mode:", error);
        this.ports.onClickThroughFailed();
      }
    });
  }

  toggleHideTaskbar(): Promise<void> {
    return this.guardedToggle(async () => {
      const current = this.ports.getSkipTaskbar();
      const outcome = await applyHideTaskbar(this.ports.host, !current, { dockIcon: this.ports.dockIcon, current });
      this.ports.onHideTaskbarOutcome(outcome);
    });
  }

  async move(dx: number, dy: number, direction: string): Promise<void> {
    try {
      await this.ports.host.moveBy(dx, dy);
    } catch (error) {
      console.error(`Failed to move window ${direction}:`, error);
    }
  }

  stepOpacity(delta: 1 | -1): void {
    if (this.stepping || this.ports.now() - this.lastStep < OPACITY_STEP_GUARD_MS) return;
    this.stepping = true;
    this.lastStep = this.ports.now();
    try {
      this.ports.setOpacity(stepOpacity(this.ports.getOpacity(), delta));
    } finally {
      this.stepping = false;
    }
  }
}
