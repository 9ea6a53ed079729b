import type { IncomingMessage, ServerResponse } from "node:http";

export interface SseStream {
  /** Sends one event; objects are written as JSON in the data field. */
  send(data: unknown, event?: string): boolean;
  comment(text: string): void;
  close(): void;
  readonly closed: boolean;
  /** Aborted when the client goes away, so producers can stop early. */
  readonly signal: AbortSignal;
}

export function openSse(req: IncomingMessage, res: ServerResponse, options: { heartbeatMs?: number } = {}): SseStream {
  const abort = new AbortController();
  let closed = false;
  res.writeHead(200, {
    "Content-Type": "text/event-stream; charset=utf-8",
    "Cache-Control": "no-cache, no-transform",
    Connection: "keep-alive",
    "X-Accel-Buffering": "no",
  });
  res.flushHeaders();
  const heartbeat =
    options.heartbeatMs && options.heartbeatMs > 0
      ? setInterval(() => stream.comment("ping"), options.heartbeatMs)
      : null;
  const finish = () => {
    if (closed) return;
    closed = true;
    if (heartbeat) clearInterval(heartbeat);
    abort.abort();
  };
  req.on("close", finish);
  res.on("close", finish);

  const stream: SseStream = {
    send(data, event) {
      if (closed) return false;
      const text = typeof data === "string" ? data : JSON.stringify(data);
      let frame = event ? `event: ${event.replace(/[\r\n]/g, "")}\n` : "";
      for (const line of text.split(/\r\n|\r|\n/)) frame += `data: ${line}\n`;
      return res.write(`${frame}\n`);
    },
    comment(text) {
      if (!closed) res.write(`: ${text.replace(/[\r\n]/g, " ")}\n\n`);
    },
    close() {
      if (closed) return;
      finish();
      res.end();
    },
    get closed() {
      return closed;
    },
    signal: abort.signal,
  };
  return stream;
}

/** Waits between events; ends early when the signal aborts (the client left), never rejects. */
export function pauseStream(ms: number, signal: AbortSignal): Promise<void> {
  if (ms <= 0 || signal.aborted) return Promise.resolve();
  return new Promise((resolve) => {
    const done = () => {
      clearTimeout(timer);
      signal.removeEventListener("abort", done);
      resolve();
    };
    const timer = setTimeout(done, ms);
    signal.addEventListener("abort", done, { once: true });
  });
}

/** The same stream, with every event that went out also handed to `onSent` (for the record's viewers). */
export function teeStream(stream: SseStream, onSent: (data: unknown, event: string | undefined) => void): SseStream {
  return {
    send(data, event) {
      const sent = stream.send(data, event);
      if (!stream.closed) onSent(data, event);
      return sent;
    },
    comment: (text) => stream.comment(text),
    close: () => stream.close(),
    get closed() {
      return stream.closed;
    },
    signal: stream.signal,
  };
}
