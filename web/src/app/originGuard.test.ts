import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHost } from "@/platform/fakeHost";
import { guardDesktopOrigin, LOCAL_APP_ROOT, shouldLeaveOrigin } from "./originGuard";

const WEB = ["https://app.brevanto.example", "http://127.0.0.1:4173"];

describe("shouldLeaveOrigin", () => {
  it.each([
    ["brevanto://localhost", false],
    ["null", false],
    ["", false],
    ["file://", false],
    ["http://localhost:5173", false],
    ["http://127.0.0.1:5173", false],
    ["https://localhost", false],
    ["http://127.0.0.1:4173", true],
    ["https://app.brevanto.example", true],
    ["https://eu.app.brevanto.example", true],
    ["https://evil.example", true],
    ["http://192.168.1.20:8080", true],
    ["https://localhost.evil.example", true],
    ["https://127.0.0.1.evil.example", true],
    ["http://evil-localhost.example", true],
    ["https://app.brevanto.example.evil.example", true],
  ])("%s → leave: %s", (origin, leave) => {
    expect(shouldLeaveOrigin(origin, WEB)).toBe(leave);
  });
});

describe("guardDesktopOrigin", () => {
  afterEach(() => vi.restoreAllMocks());

  it("does nothing in an ordinary browser", () => {
    expect(guardDesktopOrigin()).toBe(false);
  });

  it("passes the test page's loopback origin inside the host", () => {
    const host = installFakeHost();
    try {
      expect(window.location.origin).toMatch(/^http:\/\/localhost/);
      expect(guardDesktopOrigin()).toBe(false);
    } finally {
      host.uninstall();
    }
  });

  it("sends a remote origin back to the bundled app with a warning", () => {
    const host = installFakeHost();
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const replace = vi.fn();
    vi.spyOn(window, "location", "get").mockReturnValue({ origin: "https://localhost.evil.example", replace } as unknown as Location);
    try {
      expect(guardDesktopOrigin()).toBe(true);
      expect(replace).toHaveBeenCalledWith(LOCAL_APP_ROOT);
      expect(warn.mock.calls[0][0]).toContain("https://localhost.evil.example");
    } finally {
      host.uninstall();
    }
  });
});
