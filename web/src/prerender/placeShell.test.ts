import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MOTIVATION_STORAGE_KEY, OPENING_MOTIVATION_ATTRIBUTE } from "@/features/home";
import { SIDEBAR_GROUPS_KEY } from "@/features/layout";
import { UI_LANGUAGE_STORAGE_KEY } from "@/i18n/uiLanguage";
import { installFakeHost, type FakeHost } from "@/platform/fakeHost";
import { openingShellLanguage, openPage, placeOpeningShell, startEntry, type PageAddress } from "./placeShell";

const LOCAL = (pathname: string, search = ""): PageAddress => ({ protocol: "brevanto:", pathname, search });

let host: FakeHost | undefined;

function linuxHost(platform = "Linux x86_64") {
  host = installFakeHost();
  vi.spyOn(navigator, "platform", "get").mockReturnValue(platform);
}

afterEach(() => {
  host?.uninstall();
  host = undefined;
  vi.restoreAllMocks();
  localStorage.clear();
  sessionStorage.clear();
  document.body.innerHTML = "";
  document.documentElement.removeAttribute(OPENING_MOTIVATION_ATTRIBUTE);
  document.documentElement.removeAttribute("data-font-stack");
});

describe("openingShellLanguage", () => {
  it.each<[string, () => void, PageAddress, unknown, string | null]>([
    ["the host's root address", () => linuxHost(), LOCAL("/"), null, "en"],
    ["the home page itself", () => linuxHost(), LOCAL("/home"), null, "en"],
    ["a stored Chinese choice", () => (linuxHost(), localStorage.setItem(UI_LANGUAGE_STORAGE_KEY, "zh-CN")), LOCAL("/"), null, "zh"],
    ["an ordinary browser", () => undefined, LOCAL("/"), null, null],
    ["the host on Windows, which draws its own title bar", () => linuxHost("Win32"), LOCAL("/"), null, null],
    ["a page served over http", () => linuxHost(), { protocol: "http:", pathname: "/", search: "" }, null, null],
    ["another page", () => linuxHost(), LOCAL("/copilot"), null, null],
    ["a retired address that does not end on home", () => linuxHost(), LOCAL("/download"), null, null],
    ["a query (sign-in callback, referral)", () => linuxHost(), LOCAL("/home", "?google_transaction=t1"), null, null],
    ["a dialog kept in the history state", () => linuxHost(), LOCAL("/home"), { usr: { modal: "/start-interview" }, idx: 0 }, null],
    ["history state without a dialog", () => linuxHost(), LOCAL("/home"), { usr: { modal: "" }, idx: 0 }, "en"],
    [
      "a sidebar group the user closed",
      () => (linuxHost(), localStorage.setItem(SIDEBAR_GROUPS_KEY, JSON.stringify({ dataManagement: false }))),
      LOCAL("/"),
      null,
      null,
    ],
    [
      "stored groups that are all open",
      () => (linuxHost(), localStorage.setItem(SIDEBAR_GROUPS_KEY, JSON.stringify({ dataManagement: true, other: false }))),
      LOCAL("/"),
      null,
      "en",
    ],
  ])("%s", (_name, arrange, address, state, expected) => {
    arrange();
    expect(openingShellLanguage(address, state)).toBe(expected);
  });
});

describe("placeOpeningShell", () => {
  const PHRASES = ["first phrase", "second phrase", "third phrase"];

  beforeEach(() => {
    document.body.innerHTML = `<div id="root"></div>
      <template data-shell="en"><div data-opening-shell inert><h1>Welcome</h1><p><span data-shell-phrases='${JSON.stringify(PHRASES)}'>first phrase</span></p></div></template>
      <template data-shell="zh"><div data-opening-shell inert><h1>欢迎</h1></div></template>`;
  });

  it("shows the shell of the page's language, with the font stack, lang and the phrase the home page adopts", () => {
    linuxHost();
    localStorage.setItem(UI_LANGUAGE_STORAGE_KEY, "zh");
    expect(placeOpeningShell(document, LOCAL("/"))).toBe(true);
    expect(document.getElementById("root")!.textContent).toBe("欢迎");
    expect(document.documentElement.lang).toBe("zh-CN");
    expect(document.documentElement.getAttribute("data-font-stack")).toBe("linux");
    expect(document.querySelectorAll("template")).toHaveLength(0);
  });

  it("picks this visit's phrase by the home page's rule and leaves it for the home page to take over", () => {
    linuxHost();
    sessionStorage.setItem(MOTIVATION_STORAGE_KEY, "0");
    vi.spyOn(Math, "random").mockReturnValue(0);
    expect(placeOpeningShell(document, LOCAL("/"))).toBe(true);
    // Never the previous visit's phrase: index 0 is left out, so the lowest draw is index 1.
    const line = document.querySelector("#root span")!;
    expect(line.textContent).toBe("second phrase");
    expect(line.hasAttribute("data-shell-phrases")).toBe(false);
    expect(document.documentElement.getAttribute(OPENING_MOTIVATION_ATTRIBUTE)).toBe("1");
    expect(sessionStorage.getItem(MOTIVATION_STORAGE_KEY)).toBe("1");
  });

  it("leaves #root empty but still drops the templates when the shell does not apply", () => {
    expect(placeOpeningShell(document, LOCAL("/"))).toBe(false);
    expect(document.getElementById("root")!.childNodes).toHaveLength(0);
    expect(document.querySelectorAll("template")).toHaveLength(0);
    expect(document.documentElement.hasAttribute(OPENING_MOTIVATION_ATTRIBUTE)).toBe(false);
  });
});

describe("openPage", () => {
  const entryScripts = () => [...document.head.querySelectorAll<HTMLScriptElement>('script[type="module"]')];

  afterEach(() => entryScripts().forEach((script) => script.remove()));

  it("starts the entry at once when no shell is shown", () => {
    const frame = vi.spyOn(window, "requestAnimationFrame");
    openPage("/assets/entry.js");
    expect(entryScripts().map((script) => script.getAttribute("src"))).toEqual(["/assets/entry.js"]);
    expect(frame).not.toHaveBeenCalled();
  });

  it("starts the entry even when showing the shell fails", () => {
    vi.spyOn(document, "querySelectorAll").mockImplementation(() => {
      throw new Error("no DOM today");
    });
    expect(() => openPage("/assets/entry.js")).toThrow("no DOM today");
    expect(entryScripts()).toHaveLength(1);
  });

  it("with a shell showing, adds the entry from the frame that paints it", () => {
    let paintFrame: FrameRequestCallback | undefined;
    vi.spyOn(window, "requestAnimationFrame").mockImplementation((callback) => ((paintFrame = callback), 1));
    startEntry("/assets/entry.js", true);
    expect(entryScripts()).toHaveLength(0);
    paintFrame!(0);
    expect(entryScripts()).toHaveLength(1);
  });
});
