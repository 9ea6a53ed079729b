import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "@/platform/fakeHost";
import { applyHostFontStack, LINUX_FONTS_CLASS } from "./hostFonts";

let host: FakeHost | null = null;

afterEach(() => {
  host?.uninstall();
  host = null;
  vi.restoreAllMocks();
  document.documentElement.classList.remove(LINUX_FONTS_CLASS);
});

describe("the font stack mark", () => {
  it.each([
    ["the Linux desktop app", true, "Linux x86_64", true],
    ["the macOS desktop app", true, "MacIntel", false],
    ["the Windows desktop app", true, "Win32", false],
    ["a browser on Linux", false, "Linux x86_64", false],
  ])("%s", (_case, inHost, platform, marked) => {
    if (inHost) host = installFakeHost();
    vi.spyOn(navigator, "platform", "get").mockReturnValue(platform);
    // A mark left from before (a reload keeps nothing, but a test or a second call might) is cleared too.
    document.documentElement.classList.toggle(LINUX_FONTS_CLASS, !marked);
    applyHostFontStack();
    expect(document.documentElement.classList.contains(LINUX_FONTS_CLASS)).toBe(marked);
  });
});
