import { describe, expect, it } from "vitest";
import { ReleaseManifestError, validateReleaseManifest } from "./releaseManifest";

const BASE = "https://static.example.com/releases";
const HASH = "a".repeat(64);

const artifact = (file: string, overrides: Record<string, unknown> = {}) => ({
  url: `${BASE}/1.2.9/${file}`,
  sha256: HASH,
  size: 1024,
  ...overrides,
});

function manifest(overrides: Record<string, unknown> = {}, platforms: Record<string, unknown> = {}) {
  return {
    version: "1.2.9",
    pub_date: "2026-12-14T09:30:00Z",
    notes: "Faster answers.",
    platforms: {
      "darwin-universal": artifact("Brevanto.dmg"),
      "windows-x86_64": artifact("Brevanto-setup.exe"),
      "linux-x86_64": artifact("brevanto-linux-x86_64.tar.gz"),
      ...platforms,
    },
    ...overrides,
  };
}

function failure(run: () => unknown): string {
  try {
    run();
  } catch (error) {
    expect(error).toBeInstanceOf(ReleaseManifestError);
    return (error as Error).message;
  }
  throw new Error("the manifest was accepted");
}

describe("validateReleaseManifest", () => {
  it("returns the three platforms with normalised addresses and nothing else", () => {
    const result = validateReleaseManifest(
      manifest({}, { "darwin-x86_64": { url: "anything" }, "windows-x86_64": artifact("./Brevanto-setup.exe") }),
      BASE,
    );
    expect(result).toEqual({
      version: "1.2.9",
      pub_date: "2026-12-14T09:30:00Z",
      notes: "Faster answers.",
      platforms: {
        "darwin-universal": { url: `${BASE}/1.2.9/Brevanto.dmg`, sha256: HASH, size: 1024 },
        "windows-x86_64": { url: `${BASE}/1.2.9/Brevanto-setup.exe`, sha256: HASH, size: 1024 },
        "linux-x86_64": { url: `${BASE}/1.2.9/brevanto-linux-x86_64.tar.gz`, sha256: HASH, size: 1024 },
      },
    });
  });

  it.each([
    ["no manifest", null],
    ["a list", []],
    ["a version of two numbers", manifest({ version: "1.2" })],
    ["a version with a leading v", manifest({ version: "v1.2.9" })],
    ["a version with a suffix", manifest({ version: "1.2.9-beta" })],
    ["a version that is a number", manifest({ version: 129 })],
    ["a date that does not parse", manifest({ pub_date: "yesterday" })],
    ["a missing date", manifest({ pub_date: undefined })],
    ["notes that are not a text", manifest({ notes: ["a"] })],
  ])("refuses %s as an invalid manifest", (_case, value) => {
    expect(failure(() => validateReleaseManifest(value, BASE))).toBe("Invalid release manifest");
  });

  it("accepts empty notes", () => {
    expect(validateReleaseManifest(manifest({ notes: "" }), BASE).notes).toBe("");
  });

  it.each([
    ["another host", artifact("x.exe", { url: "https://cdn.example.com/releases/1.2.9/x.exe" })],
    ["another scheme", artifact("x.exe", { url: "http://static.example.com/releases/1.2.9/x.exe" })],
    ["another version's folder", artifact("x.exe", { url: `${BASE}/1.2.8/x.exe` })],
    ["a folder outside the releases", artifact("x.exe", { url: "https://static.example.com/other/1.2.9/x.exe" })],
    ["a climb out of the version folder", artifact("x.exe", { url: `${BASE}/1.2.9/../1.3.0/x.exe` })],
    ["an encoded climb", artifact("x.exe", { url: `${BASE}/1.2.9/%2e%2e/1.3.0/x.exe` })],
    ["the .msi ending", artifact("Brevanto.msi")],
    ["the mac ending on windows", artifact("Brevanto.dmg")],
    ["a query", artifact("x.exe", { url: `${BASE}/1.2.9/x.exe?token=1` })],
    ["an empty query", artifact("x.exe", { url: `${BASE}/1.2.9/x.exe?` })],
    ["a fragment", artifact("x.exe", { url: `${BASE}/1.2.9/x.exe#top` })],
    ["a user name", artifact("x.exe", { url: "https://me@static.example.com/releases/1.2.9/x.exe" })],
    ["a user and password", artifact("x.exe", { url: "https://me:pw@static.example.com/releases/1.2.9/x.exe" })],
    ["a relative address", artifact("x.exe", { url: "/releases/1.2.9/x.exe" })],
    ["an address that does not parse", artifact("x.exe", { url: "https://exa mple.com:99999/x.exe" })],
    ["an address that is no text", artifact("x.exe", { url: 7 })],
    ["an upper-case hash", artifact("x.exe", { sha256: "A".repeat(64) })],
    ["a short hash", artifact("x.exe", { sha256: "a".repeat(63) })],
    ["a hash that is not hex", artifact("x.exe", { sha256: "g".repeat(64) })],
    ["a size of 0", artifact("x.exe", { size: 0 })],
    ["a negative size", artifact("x.exe", { size: -5 })],
    ["a fractional size", artifact("x.exe", { size: 1.5 })],
    ["a size past safe integers", artifact("x.exe", { size: 2 ** 53 })],
    ["a size given as text", artifact("x.exe", { size: "1024" })],
    ["no artifact object", null],
  ])("refuses a Windows artifact with %s, though the other platforms are good", (_case, windows) => {
    const value = manifest({}, { "windows-x86_64": windows });
    expect(failure(() => validateReleaseManifest(value, BASE))).toBe("Invalid download artifact");
  });

  it("refuses a Linux artifact that is not a .tar.gz", () => {
    const value = manifest({}, { "linux-x86_64": artifact("brevanto.deb") });
    expect(failure(() => validateReleaseManifest(value, BASE))).toBe("Invalid download artifact");
  });

  it("keeps only the platforms present", () => {
    const value = { ...manifest(), platforms: { "darwin-universal": artifact("Brevanto.dmg") } };
    expect(Object.keys(validateReleaseManifest(value, BASE).platforms)).toEqual(["darwin-universal"]);
  });

  it.each([
    ["only unknown platform keys", { "darwin-x86_64": artifact("x.dmg"), "linux-aarch64": artifact("x.tar.gz") }],
    ["no platforms at all", undefined],
    ["an empty platform map", {}],
  ])("refuses %s as having no downloads", (_case, platforms) => {
    const value = { ...manifest(), platforms };
    expect(failure(() => validateReleaseManifest(value, BASE))).toBe("No downloads available");
  });

  it.each([
    ["a base with a trailing slash", `${BASE}/`],
    ["a base without one", BASE],
  ])("checks addresses against %s alike", (_case, base) => {
    expect(validateReleaseManifest(manifest(), base).version).toBe("1.2.9");
    const elsewhere = manifest({}, { "windows-x86_64": artifact("x.exe", { url: "https://static.example.com/releasesX/1.2.9/x.exe" }) });
    expect(failure(() => validateReleaseManifest(elsewhere, base))).toBe("Invalid download artifact");
  });

  it("reads the version folder under a base at the root of its host", () => {
    const value = manifest({}, {
      "darwin-universal": artifact("a.dmg", { url: "https://static.example.com/1.2.9/a.dmg" }),
      "windows-x86_64": artifact("a.exe", { url: "https://static.example.com/1.2.9/a.exe" }),
      "linux-x86_64": artifact("a.tar.gz", { url: "https://static.example.com/1.2.9/a.tar.gz" }),
    });
    expect(validateReleaseManifest(value, "https://static.example.com").platforms["windows-x86_64"]?.url).toBe(
      "https://static.example.com/1.2.9/a.exe",
    );
  });
});
