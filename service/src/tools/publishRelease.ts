import { createHash } from "node:crypto";
import { copyFile, mkdir, readFile, rename, writeFile } from "node:fs/promises";
import { basename, join } from "node:path";
import { parseArgs } from "node:util";
import { loadConfig } from "../config.js";

/** The artifact ending each platform's download must have. */
export const PLATFORM_ENDINGS = {
  "darwin-universal": ".dmg",
  "windows-x86_64": ".exe",
  "linux-x86_64": ".tar.gz",
} as const;
export type ReleasePlatform = keyof typeof PLATFORM_ENDINGS;

export interface PublishOptions {
  /** The release folder the service serves. */
  releasesDir: string;
  /** The address of that folder as clients reach it, e.g. http://127.0.0.1:8002/releases. */
  releasesBaseUrl: string;
  version: string;
  platform: ReleasePlatform;
  file: string;
  notes: string;
  now: Date;
}

interface Manifest {
  version: string;
  pub_date: string;
  notes: string;
  platforms: Record<string, { url: string; sha256: string; size: number }>;
}

/**
 * Copies an artifact into the release folder and enters it in `latest.json`. Entries of other platforms
 * of the same version stay; a new version starts a new manifest.
 */
export async function publishRelease(options: PublishOptions): Promise<Manifest> {
  if (!/^\d+\.\d+\.\d+$/.test(options.version)) throw new Error("version must be three numbers, like 1.2.9");
  const ending = PLATFORM_ENDINGS[options.platform];
  if (!ending) throw new Error(`platform must be one of ${Object.keys(PLATFORM_ENDINGS).join(", ")}`);
  const name = basename(options.file);
  if (!name.endsWith(ending) || !/^[A-Za-z0-9][A-Za-z0-9._-]*$/.test(name)) {
    throw new Error(`the ${options.platform} artifact must be a plain file name ending in ${ending}`);
  }
  const bytes = await readFile(options.file);
  const versionDir = join(options.releasesDir, options.version);
  await mkdir(versionDir, { recursive: true });
  await copyFile(options.file, join(versionDir, name));

  const manifestPath = join(options.releasesDir, "latest.json");
  let manifest: Manifest | null = null;
  try {
    manifest = JSON.parse(await readFile(manifestPath, "utf8")) as Manifest;
  } catch {
    manifest = null;
  }
  const platforms = manifest?.version === options.version && manifest.platforms ? manifest.platforms : {};
  const base = options.releasesBaseUrl.replace(/\/+$/, "");
  platforms[options.platform] = {
    url: `${base}/${options.version}/${name}`,
    sha256: createHash("sha256").update(bytes).digest("hex"),
    size: bytes.length,
  };
  const next: Manifest = { version: options.version, pub_date: options.now.toISOString(), notes: options.notes, platforms };
  // Written beside and renamed, so the service never serves half a manifest.
  const partial = `${manifestPath}.partial`;
  await writeFile(partial, `${JSON.stringify(next, null, 2)}\n`);
  await rename(partial, manifestPath);
  return next;
}

async function main(): Promise<void> {
  const { values } = parseArgs({
    options: {
      file: { type: "string" },
      platform: { type: "string", default: "linux-x86_64" },
      version: { type: "string" },
      notes: { type: "string", default: "" },
    },
  });
  if (!values.file || !values.version) {
    throw new Error("usage: npm run publish-release -- --file PATH --version 1.2.9 [--platform linux-x86_64] [--notes TEXT]");
  }
  const config = loadConfig(process.env);
  const base = config.publicBaseUrl ?? `http://${config.host}:${config.port}`;
  const manifest = await publishRelease({
    releasesDir: config.releasesDir,
    releasesBaseUrl: `${base}/releases`,
    version: values.version,
    platform: values.platform as ReleasePlatform,
    file: values.file,
    notes: values.notes ?? "",
    now: new Date(),
  });
  console.log(`published to ${config.releasesDir}:\n${JSON.stringify(manifest, null, 2)}`);
}

if (process.argv[1] && import.meta.url.endsWith(basename(process.argv[1]))) {
  main().catch((error: unknown) => {
    console.error(error instanceof Error ? error.message : error);
    process.exit(1);
  });
}
