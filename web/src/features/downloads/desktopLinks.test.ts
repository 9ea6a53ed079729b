import { describe, expect, it } from "vitest";
import { formatDesktopDownloadText, getDesktopDownloadUrl } from "./desktopLinks";

const LABELS = { windows: "Windows: ", mac: "macOS: ", unavailable: "Not available yet" };

describe("desktop download text", () => {
  it.each([
    ["one page for every system", { unified: "https://site/download/", windows: "https://w" }, "https://site/download/"],
    ["an address per system", { windows: "https://w", mac: "https://m" }, "Windows: https://w\nmacOS: https://m"],
    ["a system without an address", { windows: "https://w" }, "Windows: https://w\nmacOS: Not available yet"],
    ["no addresses", {}, "Windows: Not available yet\nmacOS: Not available yet"],
  ])("with %s", (_case, links, text) => {
    expect(formatDesktopDownloadText(links, LABELS)).toBe(text);
  });

  it.each([
    ["https://site.example", "https://site.example/download/"],
    ["https://site.example/", "https://site.example/download/"],
  ])("points at the site's download page from %s", (base, url) => {
    expect(getDesktopDownloadUrl(base)).toBe(url);
  });
});
