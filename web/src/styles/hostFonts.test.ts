import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "@/platform/fakeHost";
import { applyHostFontStack, FONT_STACK_ATTRIBUTE, UI_FONT_PROPERTY } from "./hostFonts";

let host: FakeHost | null = null;

afterEach(() => {
  host?.uninstall();
  host = null;
  vi.restoreAllMocks();
  document.documentElement.removeAttribute(FONT_STACK_ATTRIBUTE);
  document.documentElement.style.removeProperty(UI_FONT_PROPERTY);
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

describe("the interface font the host named", () => {
  it.each([
    ["a family", "Cantarell", "Linux x86_64", '"Cantarell"'],
    ["a family with spaces and CJK", "Noto Sans CJK SC 思源", "Linux x86_64", '"Noto Sans CJK SC 思源"'],
    // A name can never close the string and add families or declarations of its own.
    ["quotes and backslashes", 'Evil", serif; color: red; x\\', "Linux x86_64", '"Evil\\", serif; color: red; x\\\\"'],
    ["control characters", "Bad\nName", "Linux x86_64", '"Bad Name"'],
    ["no family", "", "Linux x86_64", ""],
    ["blank", "   ", "Linux x86_64", ""],
    ["an older host that does not say", undefined, "Linux x86_64", ""],
    ["another system", "Segoe UI", "Win32", ""],
  ])("%s", (_case, uiFont, platform, expected) => {
    host = installFakeHost({ uiFont });
    vi.spyOn(navigator, "platform", "get").mockReturnValue(platform);
    // A value left from before is replaced or cleared.
    document.documentElement.style.setProperty(UI_FONT_PROPERTY, '"Stale"');
    applyHostFontStack();
    expect(document.documentElement.style.getPropertyValue(UI_FONT_PROPERTY)).toBe(expected);
  });
});
