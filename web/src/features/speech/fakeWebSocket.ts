/** A scripted WebSocket for the speech client's tests. */
import type { WebSocketLike } from "./speechSocket";

export class FakeWebSocket implements WebSocketLike {
  static created: FakeWebSocket[] = [];

  readyState = 0;
  bufferedAmount = 0;
  binaryType: BinaryType = "blob";
  onopen: ((event: Event) => void) | null = null;
  onclose: ((event: CloseEvent) => void) | null = null;
  onerror: ((event: Event) => void) | null = null;
  onmessage: ((event: MessageEvent) => void) | null = null;
  readonly sent: (string | unknown)[] = [];
  closeCalls = 0;

  constructor(readonly url: string) {
    FakeWebSocket.created.push(this);
  }

  static reset(): void {
    FakeWebSocket.created = [];
  }

  static last(): FakeWebSocket {
    const socket = FakeWebSocket.created.at(-1);
    if (!socket) throw new Error("no socket was opened");
    return socket;
  }

  send(data: unknown): void {
    if (this.readyState !== 1) throw new Error("InvalidStateError: socket is not open");
    this.sent.push(data);
  }

  close(): void {
    this.closeCalls += 1;
    if (this.readyState >= 2) return;
    this.readyState = 2;
    queueMicrotask(() => this.serverClose());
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
    this.serverClose();
  }

  serverClose(code = 1006): void {
    if (this.readyState === 3) return;
    this.readyState = 3;
    this.onclose?.({ code } as CloseEvent);
  }

  /** Text frames sent, parsed. */
  frames(): Record<string, any>[] {
    return this.sent.filter((item): item is string => typeof item === "string").map((item) => JSON.parse(item));
  }

  actions(): string[] {
    return this.frames().map((frame) => frame.header?.action);
  }

  /** Binary frames sent, by their first byte. */
  audio(): number[] {
    return this.sent.filter((item) => typeof item !== "string").map((item) => (item as Int8Array)[0]!);
  }
}
