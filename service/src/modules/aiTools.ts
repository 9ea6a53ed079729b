import type { ServiceModule } from "../services.js";
import { ApiError, ErrorCode, badRequest, notFound } from "../http/errors.js";
import { RecordStatus, ownRecord } from "../domain/records.js";
import { requireToolLevels } from "../domain/toolLevels.js";
import { findToolImage, toolImageIdOfUrl } from "../domain/toolImages.js";

const FAST_RESPONSE_PROTOCOL = 3;

/**
 * The answer tools around the streams: the fast-response capability and the per-record setting, and
 * the proxy that shows the result images of the service's own tools.
 */
export const aiToolsModule: ServiceModule = {
  name: "ai-tools",
  register({ router, services }) {
    const { db, config } = services;
    const actual = { protocol_version: FAST_RESPONSE_PROTOCOL, available: true };
    let scripted: { protocol_version: number; available: boolean } | null = null;

    router.get("/copilot/fast_response_capabilities", () => ({ ...(scripted ?? actual) }));

    router.post("/copilot/fast_response_settings", async (ctx) => {
      const body = await ctx.body();
      const recordId = body.id("record_id");
      const wanted = body.optionalBool("fast_response");
      if (wanted === undefined) throw badRequest("fast_response is required");
      const record = ownRecord(db, ctx.user.id, recordId);
      if (record.status === RecordStatus.Finish) throw new ApiError(409, ErrorCode.RecordNotInProgress, "The record is finished");
      // Switching off is always allowed, so a record made with it on never gets stuck.
      if (wanted) requireToolLevels(ctx.user, { fastResponse: true });
      db.prepare("UPDATE records SET fast_response = ? WHERE id = ?").run(wanted ? 1 : 0, record.id);
      return { code: 0, message: "ok", record_id: record.id, fast_response: wanted, status: record.status };
    });

    // Serves only pictures this service produced, found by the id in their address: the address is
    // never fetched, so the proxy cannot be turned against other hosts. A viewer page shows the
    // pictures of the record its link opens with the link's token.
    router.sharedGet("/copilot/tool_image", (ctx) => {
      const url = ctx.query.string("url", { maxLength: 2048 });
      const id = toolImageIdOfUrl(url);
      if (id === null) throw badRequest("url is not a tool image of this service");
      const image = findToolImage(db, ctx.user.id, id);
      if (!image) throw notFound("Image not found");
      ctx.res.writeHead(200, {
        "Content-Type": image.contentType,
        "Content-Length": image.bytes.length,
        "Cache-Control": "private, max-age=86400",
        "X-Content-Type-Options": "nosniff",
        "Content-Security-Policy": "default-src 'none'",
      });
      ctx.res.end(image.bytes);
    });

    if (!config.testMode) return;
    router.publicPost("/__test/fast_response_capabilities", async (ctx) => {
      const body = await ctx.body();
      const version = body.optionalInt("protocol_version", { min: 0 });
      const available = body.optionalBool("available");
      scripted =
        version === undefined && available === undefined
          ? null
          : { protocol_version: version ?? actual.protocol_version, available: available ?? actual.available };
      return { ...(scripted ?? actual) };
    });
  },
};
