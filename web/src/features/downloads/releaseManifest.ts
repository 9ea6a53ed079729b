/**
 * The release manifest `latest.json` of the download page. Everything in it comes from outside,
 * so it is checked strictly before any address reaches a button: one bad artifact fails the whole
 * manifest rather than leaving a half-trusted page.
 */
import { getReleaseBaseUrl } from "@/config/buildSettings";

/** The platforms the page reads, in the order it shows them; any other key is ignored. */
export const RELEASE_PLATFORMS = ["darwin-universal", "windows-x86_64", "linux-x86_64"] as const;
export type ReleasePlatform = (typeof RELEASE_PLATFORMS)[number];

const ARTIFACT_ENDINGS: Record<ReleasePlatform, string> = {
  "darwin-universal": ".dmg",
  "windows-x86_64": ".exe",
  "linux-x86_64": ".tar.gz",
};

export interface ReleaseArtifact {
  /** The normalised absolute address. */
  url: string;
  sha256: string;
  /** Bytes. */
  size: number;
}

export interface ReleaseManifest {
  version: string;
  notes: string;
  pub_date: string;
  platforms: Partial<Record<ReleasePlatform, ReleaseArtifact>>;
}

export type ReleaseManifestErrorKind = "invalidManifest" | "invalidArtifact" | "noDownloads";

const MESSAGES: Record<ReleaseManifestErrorKind, string> = {
  invalidManifest: "Invalid release manifest",
  invalidArtifact: "Invalid download artifact",
  noDownloads: "No downloads available",
};

/** A manifest the page must not offer; `kind` lets the page show the text in the interface language. */
export class ReleaseManifestError extends Error {
  readonly kind: ReleaseManifestErrorKind;

  constructor(kind: ReleaseManifestErrorKind) {
    super(MESSAGES[kind]);
    this.name = "ReleaseManifestError";
    this.kind = kind;
  }
}

const VERSION = /^\d+\.\d+\.\d+$/;
const SHA256 = /^[0-9a-f]{64}$/;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** Drops one trailing slash and adds one, so "…/releases" and "…/releases/" name the same folder. */
function normaliseBase(base: string): URL {
  const text = base.endsWith("/") ? base.slice(0, -1) : base;
  try {
    return new URL(`${text}/`);
  } catch {
    throw new ReleaseManifestError("invalidManifest");
  }
}

function parseAbsolute(text: string): URL | null {
  try {
    return new URL(text);
  } catch {
    return null;
  }
}

function checkArtifact(value: unknown, platform: ReleasePlatform, base: URL, version: string): ReleaseArtifact {
  if (!isRecord(value) || typeof value.url !== "string") throw new ReleaseManifestError("invalidArtifact");
  const raw = value.url;
  const url = parseAbsolute(raw);
  if (!url) throw new ReleaseManifestError("invalidArtifact");
  const folder = `${base.pathname}${version}/`;
  const ok =
    url.origin === base.origin &&
    url.username === "" &&
    url.password === "" &&
    // A bare "?" or "#" leaves search and hash empty, yet still changes what is fetched or shown.
    !/[?#]/.test(raw) &&
    url.pathname.startsWith(folder) &&
    url.pathname.endsWith(ARTIFACT_ENDINGS[platform]) &&
    typeof value.sha256 === "string" &&
    SHA256.test(value.sha256) &&
    typeof value.size === "number" &&
    Number.isSafeInteger(value.size) &&
    value.size > 0;
  if (!ok) throw new ReleaseManifestError("invalidArtifact");
  return { url: url.href, sha256: value.sha256 as string, size: value.size as number };
}

/**
 * The manifest as the page may use it, or a `ReleaseManifestError`. Artifact addresses must lie on
 * the release host, under the folder of this very version.
 */
export function validateReleaseManifest(manifest: unknown, baseUrl: string = getReleaseBaseUrl()): ReleaseManifest {
  const base = normaliseBase(baseUrl);
  if (
    !isRecord(manifest) ||
    typeof manifest.version !== "string" ||
    !VERSION.test(manifest.version) ||
    typeof manifest.pub_date !== "string" ||
    Number.isNaN(Date.parse(manifest.pub_date)) ||
    typeof manifest.notes !== "string"
  ) {
    throw new ReleaseManifestError("invalidManifest");
  }
  const version = manifest.version;
  const listed = isRecord(manifest.platforms) ? manifest.platforms : {};
  const platforms: ReleaseManifest["platforms"] = {};
  for (const platform of RELEASE_PLATFORMS) {
    if (!Object.prototype.hasOwnProperty.call(listed, platform)) continue;
    platforms[platform] = checkArtifact(listed[platform], platform, base, version);
  }
  if (Object.keys(platforms).length === 0) throw new ReleaseManifestError("noDownloads");
  return { version, notes: manifest.notes, pub_date: manifest.pub_date, platforms };
}
