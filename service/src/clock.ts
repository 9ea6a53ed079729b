/** Time source of the service; test mode can move it so expiry and durations are testable. */
export class Clock {
  private offsetMs = 0;
  private fixedMs: number | null = null;

  nowMs(): number {
    return (this.fixedMs ?? Date.now()) + this.offsetMs;
  }

  nowSeconds(): number {
    return Math.floor(this.nowMs() / 1000);
  }

  advance(seconds: number): void {
    this.offsetMs += seconds * 1000;
  }

  set(unixSeconds: number | null): void {
    this.fixedMs = unixSeconds === null ? null : unixSeconds * 1000;
    this.offsetMs = 0;
  }
}
