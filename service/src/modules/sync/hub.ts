import { WebSocket } from "ws";
import type { FeedFrame } from "../../domain/recordFeed.js";
import {
  DEVICE_REPLACED_CLOSE_CODE,
  RECORD_ENDED_CLOSE_CODE,
  heartbeatFrame,
  recordEndedFrame,
  replacedFrame,
} from "./frames.js";

export const HEARTBEAT_INTERVAL_MS = 15_000;
/** Viewers of one record at a time; one more takes the place of the oldest. */
export const MAX_VIEWERS_PER_RECORD = 8;

export type SyncRole = "host" | "viewer";

interface Peer {
  ws: WebSocket;
  role: SyncRole;
  /** The token the peer connected with; a link opened again replaces its earlier connection. */
  tokenHash: string;
  heartbeat: NodeJS.Timeout;
}

interface Channel {
  host: Peer | null;
  viewers: Peer[];
}

function send(ws: WebSocket, frame: FeedFrame): boolean {
  if (ws.readyState !== WebSocket.OPEN) return false;
  ws.send(JSON.stringify(frame));
  return true;
}

/**
 * The sync channels of running records: at most one desktop (host) and a few viewers per record.
 * A new desktop connection replaces the earlier one, as does a viewer link opened again; the one
 * replaced is told so and closed with its own code, so it stops instead of fighting back.
 */
export class SyncHub {
  private readonly channels = new Map<number, Channel>();

  constructor(private readonly heartbeatMs = HEARTBEAT_INTERVAL_MS) {}

  join(recordId: number, role: SyncRole, tokenHash: string, ws: WebSocket): void {
    const channel = this.channels.get(recordId) ?? { host: null, viewers: [] };
    this.channels.set(recordId, channel);
    if (role === "host") {
      if (channel.host) this.replace(channel.host);
    } else {
      const sameLink = channel.viewers.filter((v) => v.tokenHash === tokenHash);
      for (const peer of sameLink) this.replace(peer);
      channel.viewers = channel.viewers.filter((v) => v.tokenHash !== tokenHash);
      while (channel.viewers.length >= MAX_VIEWERS_PER_RECORD) this.replace(channel.viewers.shift()!);
    }
    const peer: Peer = { ws, role, tokenHash, heartbeat: setInterval(() => send(ws, heartbeatFrame()), this.heartbeatMs) };
    if (role === "host") channel.host = peer;
    else channel.viewers.push(peer);
    ws.once("close", () => this.leave(recordId, peer));
  }

  hasHost(recordId: number): boolean {
    return this.channels.get(recordId)?.host != null;
  }

  viewerCount(recordId: number): number {
    return this.channels.get(recordId)?.viewers.length ?? 0;
  }

  toHost(recordId: number, frame: FeedFrame): boolean {
    const host = this.channels.get(recordId)?.host;
    return host ? send(host.ws, frame) : false;
  }

  toViewers(recordId: number, frame: FeedFrame): number {
    let reached = 0;
    for (const viewer of this.channels.get(recordId)?.viewers ?? []) if (send(viewer.ws, frame)) reached += 1;
    return reached;
  }

  /** The record ended: everyone is told and closed with the terminal code. */
  end(recordId: number, status: number): void {
    const channel = this.channels.get(recordId);
    if (!channel) return;
    this.channels.delete(recordId);
    for (const peer of [...(channel.host ? [channel.host] : []), ...channel.viewers]) {
      clearInterval(peer.heartbeat);
      closeEnded(peer.ws, status);
    }
  }

  private replace(peer: Peer): void {
    clearInterval(peer.heartbeat);
    send(peer.ws, replacedFrame());
    peer.ws.close(DEVICE_REPLACED_CLOSE_CODE, "device replaced");
  }

  private leave(recordId: number, peer: Peer): void {
    clearInterval(peer.heartbeat);
    const channel = this.channels.get(recordId);
    if (!channel) return;
    if (channel.host === peer) channel.host = null;
    channel.viewers = channel.viewers.filter((v) => v !== peer);
    if (!channel.host && channel.viewers.length === 0) this.channels.delete(recordId);
  }
}

/** Tells a connection that its record has ended and closes it for good. */
export function closeEnded(ws: WebSocket, status: number): void {
  send(ws, recordEndedFrame(status));
  ws.close(RECORD_ENDED_CLOSE_CODE, "record ended");
}
