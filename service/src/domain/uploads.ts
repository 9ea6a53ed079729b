import { randomBytes } from "node:crypto";
import type { Db } from "../db/index.js";
import { notFound } from "../http/errors.js";

export interface UploadRow {
  id: string;
  user_id: number;
  content_type: string;
  bytes: Buffer;
  size: number;
  width: number;
  height: number;
  created_at: number;
}

/** Where an uploaded screenshot is served. Its id is 32 random bytes, so the address itself is the key. */
export const SCREENSHOT_PATH_PREFIX = "/uploads/screenshots/";
const SCREENSHOT_NAME = /^([A-Za-z0-9_-]{43})\.jpg$/;

export function screenshotPath(id: string): string {
  return `${SCREENSHOT_PATH_PREFIX}${id}.jpg`;
}

/** The upload id in a served file name, or null for any other name. */
export function screenshotIdOfName(name: string): string | null {
  return SCREENSHOT_NAME.exec(name)?.[1] ?? null;
}

/** The upload id of an address this service handed out, whatever host name the client used for it. */
export function screenshotIdOfUrl(text: string): string | null {
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  if (url.protocol !== "http:" && url.protocol !== "https:") return null;
  if (!url.pathname.startsWith(SCREENSHOT_PATH_PREFIX)) return null;
  return screenshotIdOfName(url.pathname.slice(SCREENSHOT_PATH_PREFIX.length));
}

export function insertUpload(
  db: Db,
  userId: number,
  image: { contentType: string; bytes: Buffer; width: number; height: number },
  now: number,
): string {
  const id = randomBytes(32).toString("base64url");
  db.prepare(
    "INSERT INTO uploads (id, user_id, content_type, bytes, size, width, height, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
  ).run(id, userId, image.contentType, image.bytes, image.bytes.length, image.width, image.height, now);
  return id;
}

export function findUpload(db: Db, id: string): UploadRow | undefined {
  return db.prepare("SELECT * FROM uploads WHERE id = ?").get(id) as UploadRow | undefined;
}

/** A user's own upload; another user's reads as missing. */
export function ownUpload(db: Db, userId: number, id: string): UploadRow {
  const row = db.prepare("SELECT * FROM uploads WHERE id = ? AND user_id = ?").get(id, userId) as UploadRow | undefined;
  if (!row) throw notFound("Image not found");
  return row;
}
