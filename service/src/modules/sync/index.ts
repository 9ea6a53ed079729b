import type { WebSocket } from "ws";
import type { ServiceModule, ModuleContext } from "../../services.js";
import type { SocketContext, UpgradeRefusal } from "../../http/ws.js";
import { ErrorCode } from "../../http/errors.js";
import { RecordStatus } from "../../domain/records.js";
import { ackFrame, pendingFrame, pongFrame, readClientFrame } from "./frames.js";
import { SyncHub, closeEnded, type SyncRole } from "./hub.js";
import { ScreenshotRateLimit, registerSyncCommand } from "./commands.js";

export { RECORD_ENDED_CLOSE_CODE, DEVICE_REPLACED_CLOSE_CODE, DEVICE_REPLACED_TEXT } from "./frames.js";
export { HEARTBEAT_INTERVAL_MS, MAX_VIEWERS_PER_RECORD } from "./hub.js";
export { SCREENSHOT_COMMAND_INTERVAL_MS } from "./commands.js";

const PATHS: Record<SyncRole, string> = { host: "/copilot/sync_host", viewer: "/copilot/sync" };
const DIGITS = /^\d{1,15}$/;

export interface SyncModuleOptions {
  heartbeatMs?: number;
}

/**
 * The sync channel of a running record: the desktop's socket (/copilot/sync_host), the viewers'
 * socket (/copilot/sync) and the command route. Both sockets open only with a short token made for
 * that record and that part, so a viewer link can never take the desktop's place.
 */
export function createSyncModule(options: SyncModuleOptions = {}): ServiceModule {
  return {
    name: "sync",
    register(ctx: ModuleContext) {
      const { sockets, services } = ctx;
      const { db, feed } = services;
      const hub = new SyncHub(options.heartbeatMs);
      const limit = new ScreenshotRateLimit();

      feed.subscribe((event) => {
        if (event.kind === "ended") {
          hub.end(event.recordId, event.status);
          limit.forget(event.recordId);
        } else {
          hub.toViewers(event.recordId, event.frame);
        }
      });

      const recordStatus = (recordId: number, userId: number) =>
        (db.prepare("SELECT status FROM records WHERE id = ? AND user_id = ?").get(recordId, userId) as { status: number } | undefined)?.status;

      const recordIdOf = (socketCtx: SocketContext) => {
        const text = socketCtx.query.get("record_id") ?? "";
        return DIGITS.test(text) ? Number(text) : null;
      };

      for (const role of ["host", "viewer"] as const) {
        sockets.add({
          path: PATHS[role],
          auth: "short",
          authorize(socketCtx): UpgradeRefusal | null {
            const recordId = recordIdOf(socketCtx);
            if (recordId === null) return { status: 400, code: ErrorCode.InvalidParameter, message: "record_id must be an integer" };
            const grant = socketCtx.grant!;
            if (grant.recordId !== recordId || grant.role !== role) {
              return { status: 401, code: ErrorCode.NotLoggedIn, message: "This token does not open this channel" };
            }
            if (recordStatus(recordId, grant.user.id) === undefined) return { status: 404, code: ErrorCode.NotFound, message: "Record not found" };
            return null;
          },
          onConnection(ws: WebSocket, socketCtx) {
            const recordId = recordIdOf(socketCtx)!;
            const grant = socketCtx.grant!;
            const status = recordStatus(recordId, grant.user.id) ?? RecordStatus.Deleted;
            if (status === RecordStatus.Finish || status === RecordStatus.Deleted) {
              closeEnded(ws, status);
              return;
            }
            hub.join(recordId, role, grant.tokenHash, ws);
            ws.on("message", (data, isBinary) => {
              const frame = readClientFrame(data, isBinary);
              if (!frame) return;
              if (frame.type === "ping") {
                if (ws.readyState === ws.OPEN) ws.send(JSON.stringify(pongFrame()));
                return;
              }
              if (role !== "host") return;
              const relayed = frame.type === "interview_pending" ? pendingFrame(frame.content) : frame.type === "answer_now_ack" ? ackFrame(frame.content) : null;
              if (relayed) hub.toViewers(recordId, relayed);
            });
          },
        });
      }

      registerSyncCommand(ctx, hub, limit);
    },
  };
}

export const syncModule = createSyncModule();
