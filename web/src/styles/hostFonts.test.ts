import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "@/platform/fakeHost";
import { applyHostFontStack, FONT_STACK_ATTRIBUTE } from "./hostFonts";

let host: FakeHost | null = null;

afterEach(() => {
  host?.uninstall();
  host = null;
  vi.restoreAllMocks();
  document.documentElement.removeAttribute(FONT_STACK_ATTRIBUTE);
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
    // A mark left from before is cleared too.
    if (!marked) document.documentElement.setAttribute(FONT_STACK_ATTRIBUTE, "linux");
    const classes = document.documentElement.className;
    applyHostFontStack();
    expect(document.documentElement.getAttribute(FONT_STACK_ATTRIBUTE)).toBe(marked ? "linux" : null);
    // The theme's class list is left alone.
    expect(document.documentElement.className).toBe(classes);
  });
});
