import type { ServiceModule } from "../services.js";
import { ApiError, ErrorCode, notFound } from "../http/errors.js";
import { readMultipartFile } from "../http/multipart.js";
import { serviceBaseUrl } from "../http/baseUrl.js";
import { isJpeg, jpegSize } from "../domain/images.js";
import { findUpload, insertUpload, SCREENSHOT_PATH_PREFIX, screenshotIdOfName, screenshotPath } from "../domain/uploads.js";

/**
 * Screenshot uploads of written tests: a JPEG goes in, an address of this service comes back, which
 * the record keeps (/copilot/upload_image) and the vision stream reads.
 */
export const screenshotModule: ServiceModule = {
  name: "screenshot",
  register({ router, services }) {
    const { db, clock, config } = services;

    router.post("/copilot/screenshot", async (ctx) => {
      const file = await readMultipartFile(ctx.req, "file", config.screenshotMaxBytes);
      // The declared type and file name are the client's word; the bytes decide.
      if (!isJpeg(file.bytes)) throw new ApiError(415, ErrorCode.InvalidParameter, "file must be a JPEG image");
      const size = jpegSize(file.bytes) ?? { width: 0, height: 0 };
      const id = insertUpload(db, ctx.user.id, { contentType: "image/jpeg", bytes: file.bytes, ...size }, clock.nowSeconds());
      return { image_url: serviceBaseUrl(ctx.req, config) + screenshotPath(id) };
    });

    // Public like any image address: <img> elements send no sign-in header, and the id cannot be guessed.
    router.publicGet(`${SCREENSHOT_PATH_PREFIX}:name`, ({ params, res }) => {
      const id = screenshotIdOfName(params.name ?? "");
      const upload = id === null ? undefined : findUpload(db, id);
      if (!upload) throw notFound("Image not found");
      res.writeHead(200, {
        "Content-Type": upload.content_type,
        "Content-Length": upload.size,
        "Cache-Control": "private, max-age=86400",
        "X-Content-Type-Options": "nosniff",
        "Content-Security-Policy": "default-src 'none'",
      });
      res.end(upload.bytes);
    });
  },
};
