/**
 * Refreshing the pre-start checks: the three permission answers on the Mac path, the host's
 * capability report on Windows, and the "Allow" requests. Refreshes may overlap (a focus event
 * while one runs starts another); each takes a sequence number and only the latest one writes, so
 * a slow answer from before a permission was granted cannot overwrite the newer one.
 */
import type { ChecklistPlatform, PermissionKind, PermissionStatuses, WindowsPreflightStatus } from "./preStartChecklist";

export interface PermissionPort {
  check(kind: PermissionKind): Promise<boolean>;
  request(kind: PermissionKind): Promise<unknown>;
}

export interface PreStartCheckerPorts {
  isDesktop: boolean;
  platform: ChecklistPlatform;
  /** Loads the host's permission calls on first use; rejects when they cannot load. */
  loadPermissions(): Promise<PermissionPort>;
  getWindowsPreflightStatus(): Promise<WindowsPreflightStatus>;
}

export interface PreStartCheckerState {
  permissions: PermissionStatuses;
  report: WindowsPreflightStatus | null;
  refreshing: boolean;
  /** The permission whose request is running (its button spins). */
  pending: PermissionKind | null;
}

const KINDS: readonly PermissionKind[] = ["microphone", "screen", "accessibility"];
const all = (status: PermissionStatuses[PermissionKind]): PermissionStatuses => ({
  microphone: status,
  screen: status,
  accessibility: status,
});

export class PreStartChecker {
  private state: PreStartCheckerState = { permissions: all("checking"), report: null, refreshing: false, pending: null };
  private readonly listeners = new Set<() => void>();
  private latestRefresh = 0;

  constructor(private readonly ports: PreStartCheckerPorts) {}

  get platform(): ChecklistPlatform {
    return this.ports.platform;
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getSnapshot = (): PreStartCheckerState => this.state;

  private set(change: Partial<PreStartCheckerState>): void {
    this.state = { ...this.state, ...change };
    for (const listener of this.listeners) listener();
  }

  async refresh(): Promise<void> {
    const sequence = ++this.latestRefresh;
    const current = () => sequence === this.latestRefresh;
    if (!this.ports.isDesktop) {
      this.set({ permissions: all("unknown"), report: null });
      return;
    }
    this.set({ refreshing: true });
    try {
      if (this.ports.platform === "mac") {
        this.set({ permissions: all("checking") });
        const permissions = await this.ports.loadPermissions();
        // A check that throws counts as not granted.
        const answers = await Promise.all(KINDS.map((kind) => permissions.check(kind).catch(() => false)));
        if (!current()) return;
        const statuses = Object.fromEntries(
          KINDS.map((kind, index) => [kind, answers[index] === true ? "ready" : "attention"]),
        ) as PermissionStatuses;
        this.set({ permissions: statuses, report: null });
      } else if (this.ports.platform === "windows") {
        const report = await this.ports.getWindowsPreflightStatus();
        if (current()) this.set({ report });
      }
    } catch (error) {
      if (!current()) return;
      console.warn("Pre-start check failed:", error);
      this.set({ permissions: all("unknown"), report: null });
    } finally {
      if (current()) this.set({ refreshing: false });
    }
  }

  /** Asks for one permission; whatever the answer, the checks are refreshed afterwards. */
  async request(kind: PermissionKind): Promise<void> {
    this.set({ pending: kind });
    try {
      const permissions = await this.ports.loadPermissions();
      await permissions.request(kind);
    } catch (error) {
      console.warn(`Requesting the ${kind} permission failed:`, error);
    } finally {
      // A later request replaces the mark; only the one that set it clears it.
      if (this.state.pending === kind) this.set({ pending: null });
      await this.refresh();
    }
  }
}
