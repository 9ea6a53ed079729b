/** A scripted sync socket and page for the client's tests. */
import type { SyncClientEnvironment, SyncSocket } from "./sessionSyncClient";

export class FakeSyncSocket implements SyncSocket {
  readyState = 0;
  onopen: ((event: Event) => void) | null = null;
  onclose: ((event: CloseEvent) => void) | null = null;
  onerror: ((event: Event) => void) | null = null;
  onmessage: ((event: MessageEvent) => void) | null = null;
  readonly sent: string[] = [];
  closedWith: { code?: number; reason?: string } | null = null;

  constructor(readonly url: string) {}

  send(data: string): void {
    if (this.readyState !== 1) throw new Error("InvalidStateError: socket is not open");
    this.sent.push(data);
  }

  close(code?: number, reason?: string): void {
    if (this.closedWith) return;
    this.closedWith = { code, reason };
    this.readyState = 2;
    queueMicrotask(() => this.serverClose(code ?? 1005));
  }

  // ----- what the far side does

  open(): void {
    this.readyState = 1;
    this.onopen?.(new Event("open"));
  }

  receive(frame: unknown): void {
    const data = typeof frame === "string" ? frame : JSON.stringify(frame);
    this.onmessage?.(new MessageEvent("message", { data }));
  }

  fail(): void {
    this.onerror?.(new Event("error"));
    this.serverClose(1006);
  }

  serverClose(code = 1006): void {
    if (this.readyState === 3) return;
    this.readyState = 3;
    this.onclose?.({ code } as CloseEvent);
  }

  frames(): Record<string, any>[] {
    return this.sent.map((text) => JSON.parse(text));
  }
}

/** Sockets made so far, a fixed spread and a page whose listeners the test can count and fire. */
export function fakeSyncEnvironment(overrides: Partial<SyncClientEnvironment> = {}) {
  const sockets: FakeSyncSocket[] = [];
  const page = new EventTarget();
  const added: string[] = [];
  const doc = {
    visibilityState: "visible" as DocumentVisibilityState,
    addEventListener: (type: string, listener: EventListener) => {
      added.push(type);
      page.addEventListener(type, listener);
    },
    removeEventListener: (type: string, listener: EventListener) => page.removeEventListener(type, listener),
  };
  const win = { addEventListener: doc.addEventListener, removeEventListener: doc.removeEventListener };
  const env: Partial<SyncClientEnvironment> = {
    createSocket: (url) => {
      const socket = new FakeSyncSocket(url);
      sockets.push(socket);
      return socket;
    },
    random: () => 0,
    now: () => Date.now(),
    document: doc as unknown as SyncClientEnvironment["document"],
    window: win as unknown as SyncClientEnvironment["window"],
    apiBaseUrl: "https://api.example.com",
    ...overrides,
  };
  return {
    env,
    sockets,
    last: () => sockets.at(-1)!,
    /** Every listener registration made, by event type. */
    added,
    fire: (type: string) => page.dispatchEvent(new Event(type)),
    doc,
  };
}
