/**
 * Triple-click region screenshots as a session page sees them: the host's detector status, kept
 * current from its events, the one start of monitoring per page, and how the status reads on the
 * pill beside the screenshot buttons.
 */
import type { TripleClickStatusEvent } from "@/platform/screenshot";

export const PERMISSION_GRANTED = "permission-granted";
export const PERMISSION_REQUIRED = "permission-required";

/** The host's status; the page adds the two permission phases. */
export type TripleClickStatus = TripleClickStatusEvent;

export const INACTIVE_STATUS: Readonly<TripleClickStatus> = Object.freeze({ enabled: false, monitoring: false, phase: "inactive", message: null });

const PERMISSION_PHASES = new Set([PERMISSION_GRANTED, PERMISSION_REQUIRED]);

export function readTripleClickStatus(value: unknown): TripleClickStatus | null {
  if (typeof value !== "object" || value === null) return null;
  const { enabled, monitoring, phase, message } = value as Record<string, unknown>;
  if (typeof phase !== "string") return null;
  return { enabled: enabled === true, monitoring: monitoring === true, phase, message: typeof message === "string" ? message : null };
}

export interface TripleClickMonitorPorts {
  getStatus(): Promise<unknown>;
  subscribe(handler: (status: unknown) => void): Promise<() => void>;
  start(): Promise<void>;
  stop(): Promise<void>;
  /** Whether the system lets the host watch the mouse over other applications. */
  checkAccessibility(): Promise<boolean>;
  /** Shown when monitoring cannot start for want of that permission. */
  permissionNotice(text: string): void;
  t(key: string): string;
}

function errorText(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === "string" ? error : String(error);
}

/** One per session page inside the host. */
export class TripleClickMonitor {
  private status: TripleClickStatus = INACTIVE_STATUS;
  private started = false;
  private unsubscribe: (() => void) | null = null;
  private detached = false;
  private generation = 0;
  private readonly listeners = new Set<() => void>();

  constructor(private readonly ports: TripleClickMonitorPorts) {}

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getSnapshot = (): TripleClickStatus => this.status;

  /** The picture a detector in this phase sends next is a region capture. */
  isCapturing(): boolean {
    return this.status.phase === "capturing";
  }

  private set(status: TripleClickStatus): void {
    this.status = status;
    for (const listener of this.listeners) listener();
  }

  /** Follows the host's events, reads the status once, then the permission. */
  async attach(): Promise<void> {
    this.generation += 1;
    this.detached = false;
    try {
      const unsubscribe = await this.ports.subscribe((payload) => {
        const status = readTripleClickStatus(payload);
        if (status && !this.detached) this.set(status);
      });
      if (this.detached) unsubscribe();
      else this.unsubscribe = unsubscribe;
    } catch (error) {
      // Without the events the page cannot follow the detector: the failure is what it shows.
      this.set({ ...this.status, phase: "error", message: errorText(error) });
      return;
    }
    if (this.detached) return;
    try {
      const read = readTripleClickStatus(await this.ports.getStatus());
      if (read && !this.detached) {
        // An idle detector says nothing about the permission the page already knows.
        if (read.phase === "inactive" && PERMISSION_PHASES.has(this.status.phase)) {
          this.set({ ...this.status, enabled: read.enabled, monitoring: read.monitoring });
        } else {
          this.set(read);
        }
      }
    } catch {
      if (!this.detached) this.set({ ...INACTIVE_STATUS });
    }
    if (this.detached) return;
    await this.refreshPermission();
  }

  private runningAndEnabled(): boolean {
    return this.status.enabled && this.status.monitoring;
  }

  private async refreshPermission(): Promise<void> {
    if (this.status.phase === "error" || this.runningAndEnabled()) return;
    try {
      const granted = await this.ports.checkAccessibility();
      if (this.detached || this.status.phase === "error" || this.runningAndEnabled()) return;
      this.set({ ...this.status, phase: granted ? PERMISSION_GRANTED : PERMISSION_REQUIRED });
    } catch (error) {
      if (!this.detached && !this.runningAndEnabled()) this.set({ ...this.status, phase: "error", message: errorText(error) });
    }
  }

  /** Starts monitoring once per page; a missing permission is shown rather than tried. */
  async ensureMonitoring(): Promise<void> {
    if (this.started || this.detached) return;
    try {
      if (!(await this.ports.checkAccessibility())) {
        const text = this.ports.t("interview.detail.accessibilityPermissionRequired") || this.ports.t("interfaceText.accessibilityForScreenshot");
        this.set({ ...this.status, phase: PERMISSION_REQUIRED, message: text });
        this.ports.permissionNotice(text);
        return;
      }
      if (this.detached) return;
      await this.ports.start();
      this.started = true;
    } catch (error) {
      this.set({ ...this.status, phase: "error", message: errorText(error) });
    }
  }

  /**
   * The page goes away: the events are no longer followed and, once `after` settles, counting
   * stops, unless the page attached again meanwhile (a remount keeps the host's monitoring).
   */
  async detach(after: Promise<unknown> = Promise.resolve()): Promise<void> {
    this.detached = true;
    this.started = false;
    this.unsubscribe?.();
    this.unsubscribe = null;
    const generation = this.generation;
    await after.catch(() => undefined);
    if (generation !== this.generation) return;
    try {
      await this.ports.stop();
    } catch (error) {
      console.warn("Stopping triple-click monitoring failed:", error);
    }
  }
}

export type PillTone = "success" | "warning" | "error" | "muted";

export interface PillView {
  key: string;
  tone: PillTone;
  /** The detector's message, for a failure or a missing permission. */
  title?: string;
}

const STATUS_KEY = "interview.shortcutGuide.status.";

/** The pill of a running session. */
export function tripleClickPill(status: TripleClickStatus, { isDesktop, live }: { isDesktop: boolean; live: boolean }): PillView {
  if (!isDesktop) return { key: `${STATUS_KEY}desktopOnly`, tone: "warning" };
  const { phase } = status;
  const title = status.message ?? undefined;
  if (!status.enabled && phase !== PERMISSION_GRANTED && phase !== PERMISSION_REQUIRED && phase !== "error") {
    return { key: `${STATUS_KEY}inactive`, tone: "muted" };
  }
  switch (phase) {
    case "ready":
      return { key: `${STATUS_KEY}active`, tone: "success" };
    case "waiting-second-point":
      return { key: `${STATUS_KEY}waitingSecondPoint`, tone: "warning" };
    case "capturing":
      return { key: `${STATUS_KEY}capturing`, tone: "warning" };
    case PERMISSION_GRANTED:
      return { key: `${STATUS_KEY}authorized`, tone: "success" };
    case PERMISSION_REQUIRED:
      return { key: `${STATUS_KEY}permissionRequired`, tone: "error", title };
    case "error":
      return { key: `${STATUS_KEY}failed`, tone: "error", title };
    default:
      return live && status.monitoring ? { key: `${STATUS_KEY}checking`, tone: "muted" } : { key: `${STATUS_KEY}inactive`, tone: "muted" };
  }
}

/** Before the session runs the guide asks about the permission instead. */
export function tripleClickPermissionPill(status: TripleClickStatus): PillView {
  if (status.phase === PERMISSION_REQUIRED) return { key: `${STATUS_KEY}notAuthorized`, tone: "error", title: status.message ?? undefined };
  if (status.phase === PERMISSION_GRANTED || status.monitoring) return { key: `${STATUS_KEY}authorized`, tone: "success" };
  if (status.phase === "error") return { key: `${STATUS_KEY}failed`, tone: "error", title: status.message ?? undefined };
  return { key: `${STATUS_KEY}checking`, tone: "muted" };
}
