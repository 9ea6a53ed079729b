import type { ServiceModule } from "../../services.js";
import { badRequest } from "../../http/errors.js";
import { ownRecord } from "../../domain/records.js";

const ROLES = ["host", "viewer"] as const;

/**
 * GET /login/generate_short_token: a day-long token for the sync channel. With `record_id` it opens
 * that record only, and `role` says whether its holder is the desktop ("host") or a viewer (the
 * default); without a record it opens no sync channel at all.
 */
export const loginModule: ServiceModule = {
  name: "login",
  register({ router, services }) {
    const { db, tokens } = services;
    router.get("/login/generate_short_token", ({ user, query }) => {
      const recordId = query.optionalInt("record_id", { min: 1 });
      const role = query.optionalEnum("role", ROLES) ?? "viewer";
      if (role === "host" && recordId === undefined) throw badRequest("record_id is required for a host token");
      if (recordId !== undefined) ownRecord(db, user.id, recordId);
      const { token, expiresAt } = tokens.issueShort(user.id, { recordId, role });
      return { short_token: token, expires_at: expiresAt };
    });
  },
};
