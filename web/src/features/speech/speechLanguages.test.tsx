import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { i18n } from "@/i18n";
import { SpeechLanguageLabel } from "./SpeechLanguageLabel";
import { SUPPORTED_SPEECH_LANGUAGES, sortSpeechLanguages, toEnglishLanguageName } from "./speechLanguages";
import { SPEECH_LANGUAGE_FLAGS } from "./speechLanguageFlags";
import { TranslationLanguageFields } from "./TranslationLanguageFields";

const service = [
  { name: "中文", name_en: "Chinese", code: "zh-CN", description: "普通话", description_en: "Mandarin" },
  { name: "粤语", name_en: "Cantonese", code: "yue-CN" },
  { name: "英文", name_en: "English", code: "en-US" },
  { name: "日语", code: "ja-JP" },
  { name: "英国英语", name_en: "British English", code: "en-GB" },
  { name: "无代码" },
];

describe("sortSpeechLanguages", () => {
  it("keeps supported codes, English first and Cantonese last, labels by interface language", () => {
    const english = sortSpeechLanguages(service, "en");
    expect(english.map((l) => [l.name, l.label, l.description])).toEqual([
      ["英文", "English", ""],
      ["中文", "Chinese", "Mandarin"],
      ["日语", "日语", ""], // no English name: falls back to the Chinese one
      ["粤语", "Cantonese", ""],
    ]);
    expect(sortSpeechLanguages(service, "zh-CN").map((l) => [l.label, l.description])).toEqual([
      ["英文", ""],
      ["中文", "普通话"],
      ["日语", ""],
      ["粤语", ""],
    ]);
  });

  it("defaults to the built-in list", () => {
    expect(sortSpeechLanguages().map((l) => l.code)).toEqual(["en-US", "zh-CN", "yue-CN"]);
  });
});

describe("toEnglishLanguageName", () => {
  it.each([
    ["", "en", "-"],
    [null, "en", "-"],
    ["英语", "en", "English"],
    ["荷兰语", "en", "Dutch"],
    ["泰语", "en", "泰语"],
    ["英语", "zh", "英语"],
  ])("%s in %s → %s", (name, ui, expected) => {
    expect(toEnglishLanguageName(name, ui)).toBe(expected);
  });
});

describe("SpeechLanguageLabel", () => {
  it("every supported code has a decorative flag; unknown codes show only the label", () => {
    expect(Object.keys(SPEECH_LANGUAGE_FLAGS).sort()).toEqual([...SUPPORTED_SPEECH_LANGUAGES].sort());
    const { container, rerender } = render(<SpeechLanguageLabel code="ja-JP" label="Japanese" />);
    const img = container.querySelector("img")!;
    expect(img.getAttribute("aria-hidden")).toBe("true");
    expect(img.getAttribute("src")).toMatch(/^data:image\/svg\+xml,/);
    rerender(<SpeechLanguageLabel code="th-TH" label="Thai" />);
    expect(container.querySelector("img")).toBeNull();
    expect(screen.getByText("Thai")).toBeInTheDocument();
  });
});

describe("TranslationLanguageFields", () => {
  it("choosing none for answers keeps the question language and empties the answer one", async () => {
    // Radix select needs pointer capture and scrolling, which jsdom lacks.
    Element.prototype.hasPointerCapture ??= () => false;
    Element.prototype.scrollIntoView ??= () => undefined;
    await i18n.changeLanguage("en");
    const onChange = vi.fn();
    render(
      <TranslationLanguageFields
        value={{ question_translation_language: "ja", answer_translation_language: "fr" }}
        onChange={onChange}
      />,
    );
    const triggers = screen.getAllByRole("combobox");
    expect(triggers).toHaveLength(2);
    await userEvent.click(triggers[1]!);
    const options = screen.getAllByRole("option");
    expect(options.map((option) => option.textContent)).toEqual([
      "No translation",
      "Simplified Chinese",
      "English",
      "Japanese",
      "Korean",
      "French",
      "German",
      "Spanish",
      "Italian",
      "Russian",
      "Dutch",
    ]);
    await userEvent.click(options[0]!);
    expect(onChange).toHaveBeenCalledWith({ question_translation_language: "ja", answer_translation_language: "" });
  });
});
