/**
 * The host-only steps of a session page: the "interview" shortcut scope and the start of
 * triple-click monitoring, run once per page however many callers ask, and undone when the page
 * goes away. Framework-free: registration and the monitor come in as ports.
 */

export interface DesktopSessionPorts {
  isDesktop: boolean;
  isFinished(): boolean;
  isInProgress(): boolean;
  /** Registers the page's shortcut scope, live or inactive. */
  registerShortcuts(active: boolean): Promise<unknown>;
  unregisterShortcuts(): Promise<unknown>;
  monitor: { ensureMonitoring(): Promise<void>; detach(after?: Promise<unknown>): Promise<void> } | null;
}

export class DesktopSessionSetup {
  private running: Promise<void> | null = null;
  private torn = false;

  constructor(private readonly ports: DesktopSessionPorts) {}

  /** `forcedActive` registers the shortcuts live before the record's status says so (a written test just started). */
  registerShortcuts(forcedActive?: boolean): Promise<unknown> {
    if (!this.ports.isDesktop || this.torn) return Promise.resolve();
    return this.ports.registerShortcuts(forcedActive ?? this.ports.isInProgress()).catch((error: unknown) =>
      console.warn("Registering the session shortcuts failed:", error),
    );
  }

  async setup(forcedActive?: boolean): Promise<void> {
    if (!this.ports.isDesktop || this.torn || this.ports.isFinished()) return;
    if (this.running) {
      await this.running;
      await this.registerShortcuts(forcedActive);
      return;
    }
    const run = (async () => {
      await this.registerShortcuts(forcedActive);
      await this.ports.monitor?.ensureMonitoring();
    })();
    this.running = run;
    try {
      await run;
    } finally {
      if (this.running === run) this.running = null;
    }
  }

  /** Live records get the whole set-up; any other status leaves the shortcuts registered but inactive. */
  statusChanged(): Promise<unknown> {
    if (this.ports.isInProgress()) return this.setup();
    return this.registerShortcuts(false);
  }

  /** Leaving the page: the shortcuts go first, then the host stops counting clicks. */
  async teardown(): Promise<void> {
    if (!this.ports.isDesktop || this.torn) return;
    this.torn = true;
    const unregistered = this.ports
      .unregisterShortcuts()
      .catch((error: unknown) => console.warn("Unregistering the session shortcuts failed:", error));
    await Promise.all([unregistered, this.ports.monitor?.detach(unregistered)]);
  }

  /** The same page mounted again (development remounts): set-up may run once more. */
  revive(): void {
    this.torn = false;
  }
}
