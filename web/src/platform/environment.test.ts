import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "@/platform/fakeHost";
import {
  isDesktopShell,
  isLinuxDesktopShell,
  isMacDesktopShell,
  isMobileWeb,
  isWindowsDesktopShell,
  usesMacDesktopPaths,
} from "./environment";

let host: FakeHost | null = null;

function setNavigator(platform: string, userAgent: string) {
  vi.spyOn(navigator, "platform", "get").mockReturnValue(platform);
  vi.spyOn(navigator, "userAgent", "get").mockReturnValue(userAgent);
}

function setWidthMatches(matches: boolean) {
  vi.spyOn(window, "matchMedia").mockImplementation((query: string) => ({ matches, media: query }) as MediaQueryList);
}

afterEach(() => {
  host?.uninstall();
  host = null;
  vi.restoreAllMocks();
});

describe("inside the desktop app", () => {
  it.each([
    ["MacIntel", "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)", { mac: true, windows: false, linux: false }],
    ["Win32", "Mozilla/5.0 (Windows NT 10.0; Win64; x64)", { mac: false, windows: true, linux: false }],
    ["", "Mozilla/5.0 (Windows NT 10.0)", { mac: false, windows: true, linux: false }],
    ["Linux x86_64", "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15", { mac: false, windows: false, linux: true }],
  ])("platform %j", (platform, userAgent, expected) => {
    host = installFakeHost();
    setNavigator(platform, userAgent);
    setWidthMatches(true);
    expect(isDesktopShell()).toBe(true);
    expect({ mac: isMacDesktopShell(), windows: isWindowsDesktopShell(), linux: isLinuxDesktopShell() }).toEqual(expected);
    // Linux drags its window the way macOS does; the phone layout never applies in the app.
    expect(usesMacDesktopPaths()).toBe(expected.mac || expected.linux);
    expect(isMobileWeb()).toBe(false);
  });
});

describe("in a browser", () => {
  it.each([
    [true, true],
    [false, false],
  ])("a narrow window (%s) is the phone layout: %s", (narrow, expected) => {
    setNavigator("MacIntel", "Mozilla/5.0 (Macintosh)");
    setWidthMatches(narrow);
    expect(isDesktopShell()).toBe(false);
    expect(isMacDesktopShell()).toBe(false);
    expect(usesMacDesktopPaths()).toBe(false);
    expect(isMobileWeb()).toBe(expected);
  });
});
