import { randomBytes } from "node:crypto";
import type { ModuleContext } from "../../services.js";
import { ApiError, ErrorCode, badRequest, notInProgress, unauthenticated } from "../../http/errors.js";
import { isRunning, ownRecord } from "../../domain/records.js";
import { MAX_ID_LENGTH, answerNowCommand, isObject, readScrollPayload, screenshotCommand, scrollCommand } from "./frames.js";
import type { SyncHub } from "./hub.js";

/** One remote screenshot per record within this time: each one captures the user's whole screen. */
export const SCREENSHOT_COMMAND_INTERVAL_MS = 2000;

const COMMANDS = ["answer_now", "screenshot", "scroll"] as const;
const TARGETS = ["host", "viewer"] as const;
// The viewer recognises this exact text.
const NOT_IN_PROGRESS = "record is not in progress";

const forbidden = (message: string) => new ApiError(403, ErrorCode.Forbidden, message);

/** Remembers when each record last took a remote screenshot. */
export class ScreenshotRateLimit {
  private readonly last = new Map<number, number>();

  constructor(private readonly intervalMs = SCREENSHOT_COMMAND_INTERVAL_MS) {}

  take(recordId: number, nowMs: number): boolean {
    const previous = this.last.get(recordId);
    if (previous !== undefined && nowMs - previous < this.intervalMs && nowMs >= previous) return false;
    this.last.set(recordId, nowMs);
    return true;
  }

  forget(recordId: number): void {
    this.last.delete(recordId);
  }
}

/**
 * POST /copilot/sync_command. A viewer (its link's short token) asks the desktop to answer now or to
 * take a screenshot; the desktop (sign-in token) mirrors a scroll to the viewers. Every frame sent on
 * is built here from checked fields.
 */
export function registerSyncCommand({ router, services }: ModuleContext, hub: SyncHub, limit: ScreenshotRateLimit): void {
  const { db, clock } = services;

  router.sharedPost("/copilot/sync_command", async (ctx) => {
    const body = await ctx.body();
    const recordId = body.id("record_id");
    body.optionalEnum("target", TARGETS);
    const command = body.enumValue("command", COMMANDS);
    const action = body.string("action", { maxLength: 32 });
    const payload = body.raw("payload");

    let messageId = "";
    let scroll = null;
    if (command === "answer_now") {
      if (action !== "submit") throw badRequest("action must be submit");
      const id = isObject(payload) ? payload.message_id : undefined;
      if (typeof id !== "string" || id.trim() === "" || id.length > MAX_ID_LENGTH) throw badRequest("payload.message_id must be a non-empty text");
      messageId = id;
    } else if (command === "screenshot") {
      if (action !== "fullscreen") throw badRequest("action must be fullscreen");
    } else {
      if (action !== "up" && action !== "down") throw badRequest("action must be up or down");
      scroll = readScrollPayload(payload);
      if (!scroll) throw badRequest("payload must hold target content or window, unit px or page and a number amount");
    }

    const { grant } = ctx;
    if (grant) {
      // A viewer link steers only the record it was made for, and only as a viewer.
      if (grant.role !== "viewer" || grant.recordId !== recordId) throw unauthenticated("This link does not open this record");
      if (command === "scroll") throw forbidden("Only the desktop mirrors its scrolling");
    }
    const record = ownRecord(db, ctx.user.id, recordId);
    if (!isRunning(record.status)) throw notInProgress(NOT_IN_PROGRESS);

    if (command === "answer_now") {
      return { connected: hub.toHost(record.id, answerNowCommand(messageId)) };
    }
    if (command === "screenshot") {
      if (!limit.take(record.id, clock.nowMs())) {
        throw new ApiError(429, ErrorCode.RateLimited, "A screenshot was just requested, please wait a moment");
      }
      // The id lets the desktop ignore a command it has already obeyed.
      const commandId = randomBytes(9).toString("base64url");
      return { connected: hub.toHost(record.id, screenshotCommand(commandId)), command_id: commandId };
    }
    return { connected: hub.toViewers(record.id, scrollCommand(action as "up" | "down", scroll!)) > 0 };
  });
}
