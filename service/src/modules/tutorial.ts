import { readFileSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import type { ServiceModule } from "../services.js";

/** The clip made by scripts/make-tutorial-video.sh. */
export const TUTORIAL_VIDEO_PATH = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..", "assets", "tutorial", "tutorial.webm");
export const TUTORIAL_VIDEO_ROUTE = "/static/tutorial.webm";

let cached: Buffer | null = null;

/** The short tutorial clip the session page plays in its tutorial panel. */
export const tutorialModule: ServiceModule = {
  name: "tutorial",
  register({ router }) {
    router.publicGet(TUTORIAL_VIDEO_ROUTE, ({ req, res }) => {
      cached ??= readFileSync(TUTORIAL_VIDEO_PATH);
      res.writeHead(200, {
        "Content-Type": "video/webm",
        "Content-Length": cached.length,
        "Cache-Control": "public, max-age=3600",
        "Accept-Ranges": "none",
        "X-Content-Type-Options": "nosniff",
      });
      res.end(req.method === "HEAD" ? undefined : cached);
    });
  },
};
