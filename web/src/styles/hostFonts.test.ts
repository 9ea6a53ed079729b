import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "@/platform/fakeHost";
import { applyHostFontStack, FONT_STACK_ATTRIBUTE } from "./hostFonts";

let host: FakeHost | null = null;

afterEach(() => {
  host?.uninstall();
  host = null;
  vi.restoreAllMocks();
  document.documentElement.removeAttribute(FONT_STACK_ATTRIBUTE);
  document.documentElement.style.removeProperty("--app-font-sans");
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

describe("the system UI font named by the host", () => {
  it.each([
    ["a plain family", "DejaVu Sans", '"DejaVu Sans", sans-serif, "Noto Color Emoji"'],
    ["quotes and a backslash stay inside the name", 'A "B" \\C', '"A \\"B\\" \\\\C", sans-serif, "Noto Color Emoji"'],
    ["a line break is escaped", "x\ny", '"x\\a y", sans-serif, "Noto Color Emoji"'],
    ["no family keeps the stylesheet's stack", "", ""],
  ])("%s", (_case, family, expected) => {
    host = installFakeHost({ uiFontFamily: family });
    vi.spyOn(navigator, "platform", "get").mockReturnValue("Linux x86_64");
    applyHostFontStack();
    expect(document.documentElement.style.getPropertyValue("--app-font-sans")).toBe(expected);
  });

  it("is dropped again outside the Linux host", () => {
    host = installFakeHost({ uiFontFamily: "DejaVu Sans" });
    vi.spyOn(navigator, "platform", "get").mockReturnValue("Linux x86_64");
    applyHostFontStack();
    host.uninstall();
    host = null;
    applyHostFontStack();
    expect(document.documentElement.style.getPropertyValue("--app-font-sans")).toBe("");
    expect(document.documentElement.getAttribute(FONT_STACK_ATTRIBUTE)).toBeNull();
  });
});
