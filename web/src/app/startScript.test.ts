// The inline start script is tested as it ships: its text is taken from index.html and run
// against this test page's document and storage, with the host global present or not.
import { afterEach, describe, expect, it, vi } from "vitest";
import { loadOpacityPercent } from "@/features/window";
import html from "../../index.html?raw";

const page = new DOMParser().parseFromString(html, "text/html");
const startScript = page.querySelector("script[data-app-theme-bootstrap]")?.textContent ?? "";

interface Run {
  theme: string;
  colorScheme: string;
  opacity: string;
  storage: Record<string, string>;
}

function snapshotStorage(): Record<string, string> {
  const storage: Record<string, string> = {};
  for (let i = 0; i < window.localStorage.length; i++) {
    const key = window.localStorage.key(i)!;
    storage[key] = window.localStorage.getItem(key)!;
  }
  return storage;
}

function resetPage() {
  window.localStorage.clear();
  delete window.__BREVANTO__;
  const root = document.documentElement;
  root.className = "";
  root.removeAttribute("style");
}

afterEach(() => {
  vi.restoreAllMocks();
  resetPage();
});

function runStartScript(stored: Record<string, string>, { desktop = true, storageThrows = false } = {}): Run {
  resetPage();
  for (const [key, value] of Object.entries(stored)) window.localStorage.setItem(key, value);
  if (desktop) window.__BREVANTO__ = { invoke: () => Promise.resolve(), onEvent: () => () => {}, platform: "linux" };
  if (storageThrows) {
    for (const method of ["getItem", "setItem", "removeItem"] as const) {
      vi.spyOn(Storage.prototype, method).mockImplementation(() => {
        throw new Error("storage disabled");
      });
    }
  }
  // A throw here fails the case: the script must swallow every storage failure itself.
  new Function(startScript)();
  vi.restoreAllMocks();
  const root = document.documentElement;
  return {
    theme: root.className,
    colorScheme: root.style.colorScheme,
    opacity: root.style.getPropertyValue("--app-window-opacity"),
    storage: snapshotStorage(),
  };
}

describe("bootstrap page", () => {
  it("runs the marked start script in the head before the bundle", () => {
    expect(startScript).toContain("app_theme");
    const head = [...page.head.children];
    const start = head.findIndex((el) => el.matches("script[data-app-theme-bootstrap]"));
    const bundle = head.findIndex((el) => el.matches("script[type=module]"));
    expect(start).toBeGreaterThanOrEqual(0);
    expect(start).toBeLessThan(bundle);
    expect(page.querySelectorAll("body > *")).toHaveLength(1);
    expect(page.querySelector("body > #root")).not.toBeNull();
  });
});

describe("start script: theme", () => {
  it.each([
    ["dark", "dark", "dark"],
    ["light", "light", "light"],
    ["Dark", "light", "light"],
    ["system", "light", "light"],
    ["", "light", "light"],
    [undefined, "light", "light"],
  ])("stored %j paints %s and leaves %j stored", (stored, painted, after) => {
    const run = runStartScript(stored === undefined ? {} : { app_theme: stored }, { desktop: false });
    expect(run.theme).toBe(painted);
    expect(run.colorScheme).toBe(painted);
    expect(run.storage.app_theme).toBe(after);
  });

  it("falls back to light without a trace when storage throws", () => {
    for (const desktop of [false, true]) {
      const run = runStartScript({}, { desktop, storageThrows: true });
        expect(run.theme).toBe("light");
      expect(run.opacity).toBe(desktop ? "1" : "");
    }
  });
});

// [stored values, painted fraction, app_opacity_percent_v2 afterwards, app_opacity afterwards]
const OPACITY_CASES: [Record<string, string>, string, string | undefined, string | undefined][] = [
  [{}, "1", undefined, undefined],
  [{ app_opacity_percent_v2: "70" }, "0.7", "70", undefined],
  [{ app_opacity_percent_v2: "10" }, "0.2", "10", undefined],
  [{ app_opacity_percent_v2: "100" }, "1", "100", undefined],
  [{ app_opacity_percent_v2: "35" }, "1", "100", undefined],
  [{ app_opacity_percent_v2: "55" }, "1", "100", undefined],
  [{ app_opacity_percent_v2: "0" }, "1", "100", undefined],
  [{ app_opacity_percent_v2: "110" }, "1", "100", undefined],
  [{ app_opacity_percent_v2: "" }, "1", "100", undefined],
  [{ app_opacity_percent_v2: "abc" }, "1", "100", undefined],
  [{ app_opacity_percent_v2: "40", app_opacity: "3" }, "0.4", "40", undefined],
  [{ app_opacity: "87" }, "0.9", "90", undefined],
  [{ app_opacity: "85" }, "0.8", "80", undefined],
  [{ app_opacity: "75" }, "0.7", "70", undefined],
  [{ app_opacity: "200" }, "1", "100", undefined],
  [{ app_opacity: "40" }, "0.6", "60", undefined],
  [{ app_opacity: "30" }, "0.6", "60", undefined],
  [{ app_opacity: "3" }, "0.8", "80", undefined],
  [{ app_opacity: "2.5" }, "0.8", "80", undefined],
  [{ app_opacity: "0.4" }, "0.6", "60", undefined],
  [{ app_opacity: "-5" }, "0.6", "60", undefined],
  [{ app_opacity: "5" }, "1", "100", undefined],
  [{ app_opacity: "not a number" }, "1", "100", undefined],
  [{ app_opacity: "   " }, "1", undefined, "   "],
];

describe("start script: window opacity inside the host", () => {
  it.each(OPACITY_CASES)("%j paints %s", (stored, painted, v2, legacy) => {
    const run = runStartScript(stored);
    expect(run.opacity).toBe(painted);
    expect(run.storage.app_opacity_percent_v2).toBe(v2);
    expect(run.storage.app_opacity).toBe(legacy);
  });

  it("writes no opacity in an ordinary browser, whatever is stored", () => {
    const run = runStartScript({ app_opacity_percent_v2: "30", app_opacity: "3" }, { desktop: false });
    expect(run.opacity).toBe("");
    expect(run.storage).toMatchObject({ app_opacity_percent_v2: "30", app_opacity: "3" });
  });
});

describe("the start script and the opacity provider agree", () => {
  const values = ["", " ", "abc", "0", "5", "9", "10", "15", "20", "35", "50", "55", "70", "99", "100", "101", "1e2", "0x46", "-10", "Infinity"];
  const cases = [
    ...values.map((value) => ({ app_opacity_percent_v2: value })),
    ...[...values, "0.4", "2.5", "3", "4.49", "60", "64.9", "65", "75", "85", "87", "250", "-5"].map((value) => ({ app_opacity: value })),
    {},
  ];

  it.each(cases)("on %j", (stored: Record<string, string>) => {
    const painted = runStartScript(stored).opacity;
    window.localStorage.clear();
    for (const [key, value] of Object.entries(stored)) window.localStorage.setItem(key, value);
    const percent = loadOpacityPercent();
    expect(String((percent === 10 ? 20 : percent) / 100)).toBe(painted);
  });
});
