import { render, screen } from "@testing-library/react";
import { Trans } from "react-i18next";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { applyUiLanguage, detectUiLanguage, i18n, normalizeUiLanguage, UI_LANGUAGE_STORAGE_KEY } from "@/i18n";

function setBrowserLanguages(languages: string[]) {
  vi.spyOn(window.navigator, "languages", "get").mockReturnValue(languages);
  vi.spyOn(window.navigator, "language", "get").mockReturnValue(languages[0] ?? "");
}

beforeEach(() => {
  localStorage.clear();
});

afterEach(async () => {
  vi.restoreAllMocks();
  await i18n.changeLanguage("en");
});

describe("normalizeUiLanguage", () => {
  it.each([
    ["zh", "zh"],
    ["ZH", "zh"],
    ["zh-CN", "zh"],
    ["zh_TW", "zh"],
    ["zh-Hant-HK", "zh"],
    ["zhx", "en"],
    ["en-US", "en"],
    ["ja", "en"],
    ["", "en"],
    [null, "en"],
    [undefined, "en"],
  ])("%s -> %s", (input, expected) => {
    expect(normalizeUiLanguage(input)).toBe(expected);
  });
});

describe("choosing the language at start", () => {
  // Start-up is detect, then apply what the runtime settled on.
  const start = () => applyUiLanguage(detectUiLanguage());

  it.each([
    { case: "no stored choice, Taiwanese browser", stored: null, browser: ["zh-TW"], language: "zh", lang: "zh-CN" },
    { case: "no stored choice, Japanese browser", stored: null, browser: ["ja-JP"], language: "en", lang: "en" },
    { case: "stored ZH in capitals", stored: "ZH", browser: ["en-US"], language: "zh", lang: "zh-CN" },
    { case: "stored French code wins over a Chinese browser", stored: "fr", browser: ["zh-CN"], language: "en", lang: "en" },
    { case: "no stored choice and no browser language", stored: null, browser: [], language: "en", lang: "en" },
  ])("$case", ({ stored, browser, language, lang }) => {
    if (stored !== null) localStorage.setItem(UI_LANGUAGE_STORAGE_KEY, stored);
    setBrowserLanguages(browser);
    expect(start()).toBe(language);
    expect(document.documentElement.lang).toBe(lang);
    expect(localStorage.getItem(UI_LANGUAGE_STORAGE_KEY)).toBe(language);
  });

  it("falls back to English when storage throws on read", () => {
    setBrowserLanguages(["zh-CN"]);
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    expect(detectUiLanguage()).toBe("en");
  });

  it("still applies the language when storage refuses the write", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("quota");
    });
    expect(applyUiLanguage("zh-CN")).toBe("zh");
    expect(document.documentElement.lang).toBe("zh-CN");
  });
});

describe("runtime", () => {
  it("keeps the current texts while the other language loads, then switches to it whole", async () => {
    // Runs first in this file: the page started in English and holds English texts alone.
    expect(i18n.hasResourceBundle("zh", "translation")).toBe(false);
    const switching = i18n.changeLanguage("zh");
    expect(i18n.t("common.copy")).toBe("Copy");
    expect(document.documentElement.lang).toBe("en");
    await switching;
    expect(i18n.hasResourceBundle("zh", "translation")).toBe(true);
    expect(i18n.t("common.copy")).toBe("复制");
    expect(document.documentElement.lang).toBe("zh-CN");
  });

  it("follows changeLanguage with the lang attribute and the stored choice", async () => {
    await i18n.changeLanguage("zh");
    expect(document.documentElement.lang).toBe("zh-CN");
    expect(localStorage.getItem(UI_LANGUAGE_STORAGE_KEY)).toBe("zh");
    expect(i18n.t("common.copy")).toBe("复制");
    await i18n.changeLanguage("en");
    expect(document.documentElement.lang).toBe("en");
    expect(localStorage.getItem(UI_LANGUAGE_STORAGE_KEY)).toBe("en");
    expect(i18n.t("common.copy")).toBe("Copy");
  });

  it.each(["en", "zh"])("reads the phrase list whole in %s", async (language) => {
    await i18n.changeLanguage(language);
    const phrases = i18n.t("home.motivational.phrases", { returnObjects: true });
    expect(Array.isArray(phrases)).toBe(true);
    expect(phrases as string[]).toHaveLength(20);
  });

  it.each([
    ["en", 1, "1 day"],
    ["en", 30, "30 days"],
    ["zh", 1, "1 天"],
    ["zh", 30, "30 天"],
  ])("picks the plural form in %s for count %i", async (language, count, expected) => {
    await i18n.changeLanguage(language);
    expect(i18n.t("charge.membership.durationDays", { count })).toBe(expected);
  });

  it("fills placeholders without HTML escaping", () => {
    expect(i18n.t("home.welcome", { username: "<Ana & Bo>" })).toBe("Welcome back, <Ana & Bo>");
  });

  it("falls back to English for a key Chinese lacks, and to the key or defaultValue when both lack it", async () => {
    i18n.addResource("en", "translation", "test.onlyEnglish", "Only in English");
    await i18n.changeLanguage("zh");
    expect(i18n.t("test.onlyEnglish")).toBe("Only in English");
    expect(i18n.t("test.nowhere")).toBe("test.nowhere");
    expect(i18n.t("test.nowhere", { defaultValue: "Fallback" })).toBe("Fallback");
  });

  it("renders the <shortcut> tag through the mapped element", () => {
    render(
      <Trans
        i18nKey="interview.syncMultiImageCollectingHint"
        values={{ shortcut: "Ctrl+B" }}
        components={{ shortcut: <kbd data-testid="key" /> }}
      />,
    );
    expect(screen.getByTestId("key")).toHaveTextContent("Ctrl+B");
    expect(document.body.textContent).not.toContain("<shortcut>");
  });
});
