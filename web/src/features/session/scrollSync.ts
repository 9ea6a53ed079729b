/**
 * Scroll commands a following phone obeys. Presses inside one window are sent as one command with
 * their summed amount, so the phone scrolls as far as the desktop did, not one step per window.
 */
export const SCROLL_SYNC_WINDOW_MS = 120;
export const SCROLL_STEP_PX = 200;

export type ScrollDirection = "up" | "down";

export interface ScrollCommand {
  command: "scroll";
  action: ScrollDirection;
  payload: { target: "content"; unit: "px"; amount: number };
}

export interface ScrollSyncDeps {
  send(command: ScrollCommand): Promise<unknown>;
  setTimer(fn: () => void, ms: number): unknown;
  log(message: string, error: unknown): void;
}

export function createScrollSync(deps: ScrollSyncDeps) {
  let pending = 0;
  let timer: unknown = null;
  const flush = () => {
    timer = null;
    const net = pending;
    pending = 0;
    // Presses that cancel out move nothing on this side either.
    if (net === 0) return;
    const command: ScrollCommand = {
      command: "scroll",
      action: net < 0 ? "up" : "down",
      payload: { target: "content", unit: "px", amount: Math.abs(net) },
    };
    deps.send(command).catch((error: unknown) => deps.log("Scroll sync failed:", error));
  };
  return {
    sendScrollSync(direction: ScrollDirection): void {
      pending += direction === "up" ? -SCROLL_STEP_PX : SCROLL_STEP_PX;
      if (timer === null) timer = deps.setTimer(flush, SCROLL_SYNC_WINDOW_MS);
    },
  };
}
