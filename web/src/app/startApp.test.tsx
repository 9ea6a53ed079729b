import { act, screen, waitFor } from "@testing-library/react";
import type { Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import "@/i18n";
import { SECURE_SESSION_WARNING } from "@/auth";
import { getEndpointConfig } from "@/config";
import { installFakeHost, type FakeHost } from "@/platform/fakeHost";
import { createQueryClient } from "./queryClient";

// The first render compiles the lazily loaded layout and home page, which is slow in a busy run.
const FIRST_LOAD_TEST_MS = 20_000;

// Each case is a fresh page load: the token store's memory copy must start empty.
async function loadPage() {
  vi.resetModules();
  vi.doUnmock("@/features/auth/googleWeb");
  const [{ startApp }, { getAuthToken }] = await Promise.all([import("./startApp"), import("@/auth")]);
  return { startApp, getAuthToken };
}

describe("startApp", () => {
  let host: FakeHost;
  let container: HTMLElement;
  let root: Root | undefined;

  beforeEach(() => {
    window.history.replaceState(null, "", "/");
    container = document.createElement("div");
    container.id = "root";
    document.body.appendChild(container);
  });

  afterEach(() => {
    // The app keeps timers of its own (the update check, the connection monitor): unmounting stops
    // them before the test environment goes.
    act(() => root?.unmount());
    root = undefined;
    host?.uninstall();
    container.remove();
    vi.restoreAllMocks();
  });

  it("renders only after the keychain answered, then lands on the home page", async () => {
    const { startApp, getAuthToken } = await loadPage();
    // Signed in, the providers ask the service for the user; no service runs here.
    vi.spyOn(XMLHttpRequest.prototype, "send").mockImplementation(() => {});
    host = installFakeHost({ storedToken: "bvt-restored-token" });
    let answer!: (value: unknown) => void;
    host.setHandler("read_auth_token", () => new Promise((resolve) => (answer = resolve)));

    const started = startApp(createQueryClient());
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(container.childElementCount).toBe(0);

    await act(async () => {
      answer("bvt-restored-token");
      root = await started;
    });
    expect(getAuthToken()).toBe("bvt-restored-token");
    expect(await screen.findByTestId("home-page", undefined, { timeout: 15_000 })).toBeInTheDocument();
    expect(window.location.pathname).toBe("/home");
  }, FIRST_LOAD_TEST_MS);

  it("starts signed out with the documented warning when the keychain fails", async () => {
    const { startApp, getAuthToken } = await loadPage();
    host = installFakeHost();
    host.setHandler("read_auth_token", () => {
      throw "Secure storage is busy";
    });
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    await act(async () => {
      root = await startApp(createQueryClient());
    });
    expect(warn).toHaveBeenCalledWith(SECURE_SESSION_WARNING);
    await waitFor(() => expect(screen.getByTestId("home-page")).toBeInTheDocument(), { timeout: 15_000 });
    expect(getAuthToken()).toBeNull();
  }, FIRST_LOAD_TEST_MS);

  it("shows a placeholder during a returning Google sign-in and toasts its failure after the first render", async () => {
    window.history.replaceState(null, "", "/home?google_transaction=t1");
    let finish!: (text: string | null) => void;
    const completeGoogleWebSignIn = vi.fn(() => new Promise<string | null>((resolve) => (finish = resolve)));
    vi.resetModules();
    vi.doMock("@/features/auth/googleWeb", async (original) => ({
      ...(await original<typeof import("@/features/auth/googleWeb")>()),
      completeGoogleWebSignIn,
    }));
    const { startApp } = await import("./startApp");

    const started = startApp(createQueryClient());
    await waitFor(() => expect(container.textContent).toBe("Signing you in…"));
    expect(completeGoogleWebSignIn).toHaveBeenCalledWith(getEndpointConfig().API_BASE_URL);

    await act(async () => {
      finish("Google sign-in failed. Please try again.");
      root = await started;
    });
    expect(await screen.findByTestId("home-page", undefined, { timeout: 15_000 })).toBeInTheDocument();
    expect(await screen.findByText("Google sign-in failed. Please try again.")).toBeInTheDocument();
    vi.doUnmock("@/features/auth/googleWeb");
  }, FIRST_LOAD_TEST_MS);
});
