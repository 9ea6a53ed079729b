import { createReadStream } from "node:fs";
import { readFile, realpath, stat } from "node:fs/promises";
import { join, sep } from "node:path";
import type { ServiceModule } from "../services.js";
import { notFound } from "../http/errors.js";

const VERSION = /^\d+\.\d+\.\d+$/;
// One plain file name: no separators, no leading dot, so a name can never leave its version folder.
const FILE_NAME = /^[A-Za-z0-9][A-Za-z0-9._-]{0,199}$/;

const CONTENT_TYPES: [string, string][] = [
  [".tar.gz", "application/gzip"],
  [".dmg", "application/x-apple-diskimage"],
  [".exe", "application/vnd.microsoft.portable-executable"],
  [".json", "application/json; charset=utf-8"],
];

function contentTypeOf(name: string): string {
  return CONTENT_TYPES.find(([ending]) => name.endsWith(ending))?.[1] ?? "application/octet-stream";
}

/** The real path of a regular file inside `root`, or null; links that lead outside the folder count as missing. */
async function fileInside(root: string, ...segments: string[]): Promise<{ path: string; size: number } | null> {
  try {
    const realRoot = await realpath(root);
    const path = await realpath(join(realRoot, ...segments));
    if (!path.startsWith(realRoot + sep)) return null;
    const info = await stat(path);
    return info.isFile() ? { path, size: info.size } : null;
  } catch {
    return null;
  }
}

/**
 * The release folder: `latest.json` (the download page's manifest) and `update.json` (the desktop
 * updater's) at its top, and one folder per version holding the artifacts the manifests point at. Files are served as they are; the download page checks the manifest itself.
 */
export const releasesModule: ServiceModule = {
  name: "releases",
  register({ router, services }) {
    const root = services.config.releasesDir;

    // The download page's manifest and the desktop updater's manifest: both read afresh on each
    // request, so a newly published release is seen at once.
    for (const manifest of ["latest.json", "update.json"]) {
      router.publicGet(`/releases/${manifest}`, async ({ res }) => {
        const file = await fileInside(root, manifest);
        if (!file) throw notFound("No release has been published");
        const text = await readFile(file.path);
        res.writeHead(200, {
          "Content-Type": "application/json; charset=utf-8",
          "Content-Length": text.length,
          "Cache-Control": "no-cache",
          "X-Content-Type-Options": "nosniff",
        });
        res.end(text);
      });
    }

    router.publicGet("/releases/:version/:file", async ({ params, res, req }) => {
      const version = params.version ?? "";
      const name = params.file ?? "";
      if (!VERSION.test(version) || !FILE_NAME.test(name)) throw notFound("No such release file");
      const file = await fileInside(root, version, name);
      if (!file) throw notFound("No such release file");
      res.writeHead(200, {
        "Content-Type": contentTypeOf(name),
        "Content-Length": file.size,
        "Content-Disposition": `attachment; filename="${name}"`,
        "Cache-Control": "public, max-age=3600",
        "X-Content-Type-Options": "nosniff",
      });
      if (req.method === "HEAD") {
        res.end();
        return;
      }
      await new Promise<void>((resolve) => {
        const stream = createReadStream(file.path);
        stream.on("error", () => {
          res.destroy();
          resolve();
        });
        res.on("close", () => {
          stream.destroy();
          resolve();
        });
        stream.pipe(res);
      });
    });
  },
};
