/**
 * Whether the page is in touch with the service. A connection failure anywhere on the page turns it
 * to "restoring"; from then on the service's health address is asked at an interval until it
 * answers, and listeners hear when a connection that was really lost is back.
 */
import { getEndpointConfig } from "@/config/endpoints";
import { isConnectionFailure, type FailureKind } from "./requestFailure";

export type ConnectionStatus = "online" | "restoring";

export const PROBE_INTERVAL_MS = 2_000;

type Probe = () => Promise<boolean>;

async function probeHealth(): Promise<boolean> {
  try {
    const reply = await fetch(`${getEndpointConfig().API_BASE_URL}/health`, { cache: "no-store" });
    return reply.ok;
  } catch {
    return false;
  }
}

export class ConnectionMonitor {
  private status: ConnectionStatus = "online";
  private readonly listeners = new Set<() => void>();
  private readonly restoredListeners = new Set<() => void>();
  private timer: ReturnType<typeof setTimeout> | null = null;
  private probing = false;
  /** A probe failed since the last time the page was online: the connection was really lost. */
  private lost = false;

  constructor(
    private readonly probe: Probe = probeHealth,
    private readonly intervalMs = PROBE_INTERVAL_MS,
  ) {}

  getSnapshot = (): ConnectionStatus => this.status;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Called when a connection that had been lost works again. */
  onRestored(listener: () => void): () => void {
    this.restoredListeners.add(listener);
    return () => this.restoredListeners.delete(listener);
  }

  reportFailure(kind: FailureKind): void {
    if (!isConnectionFailure(kind)) return;
    if (this.status !== "restoring") this.set("restoring");
    this.schedule(0);
  }

  /** A request that reached the service: nothing to restore. */
  reportSuccess(): void {
    if (this.status === "online") return;
    this.stop();
    this.back();
  }

  /** Stops probing and forgets the state (a page that leaves, tests). */
  reset(): void {
    this.stop();
    this.lost = false;
    if (this.status !== "online") this.set("online");
  }

  private schedule(delayMs: number): void {
    if (this.timer !== null || this.probing) return;
    this.timer = setTimeout(() => void this.runProbe(), delayMs);
  }

  private async runProbe(): Promise<void> {
    this.timer = null;
    this.probing = true;
    const ok = await this.probe().catch(() => false);
    this.probing = false;
    if (this.status !== "restoring") return;
    if (ok) this.back();
    else {
      this.lost = true;
      this.schedule(this.intervalMs);
    }
  }

  private back(): void {
    const wasLost = this.lost;
    this.lost = false;
    this.set("online");
    // A failure of the socket alone while the service answers is no lost connection: reconnecting
    // on it again at once would only repeat the failure.
    if (wasLost) for (const listener of [...this.restoredListeners]) listener();
  }

  private stop(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private set(status: ConnectionStatus): void {
    this.status = status;
    for (const listener of [...this.listeners]) listener();
  }
}

/** The page's one monitor: every request and socket reports to it. */
export const connectionMonitor = new ConnectionMonitor();
