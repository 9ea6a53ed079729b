import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const setNativeWindowTheme = vi.fn<(theme: string) => Promise<void>>();
vi.mock("@/platform/window", () => ({ setNativeWindowTheme: (theme: string) => setNativeWindowTheme(theme) }));

const { AppThemeProvider, applyStoredTheme, useAppTheme } = await import("./theme");

function Probe() {
  const { theme, setTheme } = useAppTheme();
  return (
    <button type="button" onClick={() => setTheme(theme === "dark" ? "light" : "dark")}>
      {theme}
    </button>
  );
}

const html = document.documentElement;

beforeEach(() => {
  localStorage.clear();
  html.className = "";
  html.style.colorScheme = "";
  setNativeWindowTheme.mockReset().mockResolvedValue();
});

afterEach(() => vi.restoreAllMocks());

async function flush() {
  await act(async () => {});
}

describe("applyStoredTheme", () => {
  it.each([
    ["dark", "dark", "dark"],
    ["light", "light", "light"],
    ["system", "light", "light"],
    ["Dark", "light", "light"],
    ["", "light", "light"],
    [null, "light", "light"],
  ])("stored %j paints %s and stores %s", (stored, painted, kept) => {
    if (stored !== null) localStorage.setItem("app_theme", stored);
    html.classList.add("light", "dark");
    expect(applyStoredTheme()).toBe(painted);
    expect([...html.classList]).toEqual([painted]);
    expect(html.style.colorScheme).toBe(painted);
    expect(localStorage.getItem("app_theme")).toBe(kept);
  });
});

describe("AppThemeProvider", () => {
  it("replaces a foreign stored value with light at start", async () => {
    localStorage.setItem("app_theme", "system");
    render(
      <AppThemeProvider>
        <Probe />
      </AppThemeProvider>,
    );
    await flush();
    expect(screen.getByRole("button")).toHaveTextContent("light");
    expect(localStorage.getItem("app_theme")).toBe("light");
    expect(html.classList.contains("system")).toBe(false);
  });

  it("switches classes, colour scheme, storage and the native window together", async () => {
    render(
      <AppThemeProvider>
        <Probe />
      </AppThemeProvider>,
    );
    await flush();
    expect(setNativeWindowTheme).toHaveBeenLastCalledWith("light");
    await act(async () => screen.getByRole("button").click());
    expect([...html.classList].filter((name) => name === "light" || name === "dark")).toEqual(["dark"]);
    expect(html.style.colorScheme).toBe("dark");
    expect(localStorage.getItem("app_theme")).toBe("dark");
    expect(setNativeWindowTheme).toHaveBeenLastCalledWith("dark");
  });

  it("follows a change made in another tab, an emptied value meaning light", async () => {
    localStorage.setItem("app_theme", "light");
    render(
      <AppThemeProvider>
        <Probe />
      </AppThemeProvider>,
    );
    await flush();
    act(() => {
      window.dispatchEvent(new StorageEvent("storage", { key: "app_theme", newValue: "dark" }));
    });
    expect(screen.getByRole("button")).toHaveTextContent("dark");
    act(() => {
      window.dispatchEvent(new StorageEvent("storage", { key: "app_theme", newValue: null }));
    });
    expect(screen.getByRole("button")).toHaveTextContent("light");
  });

  it("logs a failed native push, and drops one that settles after unmount", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    setNativeWindowTheme.mockRejectedValueOnce(new Error("no window"));
    const first = render(
      <AppThemeProvider>
        <Probe />
      </AppThemeProvider>,
    );
    await flush();
    expect(warn).toHaveBeenCalledWith("无法同步原生窗口主题:", expect.any(Error));
    first.unmount();

    warn.mockClear();
    let reject!: (error: Error) => void;
    setNativeWindowTheme.mockReturnValueOnce(new Promise((_, r) => (reject = r)));
    const second = render(
      <AppThemeProvider>
        <Probe />
      </AppThemeProvider>,
    );
    await flush();
    second.unmount();
    reject(new Error("late"));
    await flush();
    expect(warn).not.toHaveBeenCalled();
  });

  it("refuses use outside the provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => render(<Probe />)).toThrow("useAppTheme must be used within AppThemeProvider");
  });
});
