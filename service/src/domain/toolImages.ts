import type { Db } from "../db/index.js";
import { encodePng, isPng } from "./png.js";
import { findUpload, insertUpload } from "./uploads.js";

/**
 * Result images of the service's own tools (image-processing steps, code-interpreter plots). Each is
 * kept under a random id like an upload; its address names that id and is only ever served through
 * the authenticated image proxy, which looks the id up and never fetches the address itself.
 */
export const TOOL_IMAGE_PATH_PREFIX = "/copilot/tool_images/";
const TOOL_IMAGE_NAME = /^([A-Za-z0-9_-]{43})\.png$/;
export const TOOL_IMAGE_TYPE = "image/png";
export const TOOL_IMAGE_MAX_BYTES = 2 * 1024 * 1024;

/** The id in an address of the form this service hands out, or null for any other address. */
export function toolImageIdOfUrl(text: string): string | null {
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  if (url.protocol !== "http:" && url.protocol !== "https:") return null;
  if (url.search !== "" || url.hash !== "" || !url.pathname.startsWith(TOOL_IMAGE_PATH_PREFIX)) return null;
  return TOOL_IMAGE_NAME.exec(url.pathname.slice(TOOL_IMAGE_PATH_PREFIX.length))?.[1] ?? null;
}

/** A small generated picture: a gradient with a diagonal line, seeded so each step differs. */
export function drawToolImage(seed: number, width = 160, height = 96): Buffer {
  const hue = seed % 3;
  return encodePng(width, height, (x, y) => {
    if (Math.abs(y - Math.round((x * height) / width)) <= 1) return [220, 38, 38];
    const a = Math.round((x / width) * 200) + 30;
    const b = Math.round((y / height) * 200) + 30;
    return hue === 0 ? [a, b, 200] : hue === 1 ? [200, a, b] : [b, 200, a];
  });
}

export function keepToolImage(db: Db, userId: number, bytes: Buffer, now: number): string {
  if (!isPng(bytes) || bytes.length > TOOL_IMAGE_MAX_BYTES) throw new Error("tool images are PNG files under the size cap");
  return insertUpload(db, userId, { contentType: TOOL_IMAGE_TYPE, bytes, width: 0, height: 0 }, now);
}

export function toolImagePath(id: string): string {
  return `${TOOL_IMAGE_PATH_PREFIX}${id}.png`;
}

/** The user's own tool image, or undefined (another user's images read as missing). */
export function findToolImage(db: Db, userId: number, id: string): { bytes: Buffer; contentType: string } | undefined {
  const row = findUpload(db, id);
  if (!row || row.user_id !== userId || row.content_type !== TOOL_IMAGE_TYPE || row.size > TOOL_IMAGE_MAX_BYTES) return undefined;
  return { bytes: row.bytes, contentType: row.content_type };
}
