// @vitest-environment node
import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";

const srcDir = fileURLToPath(new URL("..", import.meta.url));
const localesDir = join(srcDir, "locales");
const LANGUAGES = ["en", "zh"] as const;

type Tree = Record<string, unknown>;

function readGroupFiles(language: string): Map<string, Tree> {
  const files = new Map<string, Tree>();
  for (const name of readdirSync(join(localesDir, language)).filter((file) => file.endsWith(".json")).sort()) {
    files.set(name, JSON.parse(readFileSync(join(localesDir, language, name), "utf8")) as Tree);
  }
  return files;
}

function flatten(tree: unknown, prefix = "", out = new Map<string, unknown>()): Map<string, unknown> {
  if (tree && typeof tree === "object" && !Array.isArray(tree)) {
    for (const [key, value] of Object.entries(tree as Tree)) flatten(value, prefix ? `${prefix}.${key}` : key, out);
  } else {
    out.set(prefix, tree);
  }
  return out;
}

function markers(value: unknown): string[] {
  const texts = Array.isArray(value) ? value : [value];
  const found = new Set<string>();
  for (const text of texts) {
    if (typeof text !== "string") continue;
    for (const match of text.matchAll(/\{\{\s*([\w.]+)\s*\}\}/g)) found.add(`{{${match[1]}}}`);
    for (const match of text.matchAll(/<\/?([A-Za-z][\w-]*)>/g)) found.add(`<${match[1]}>`);
  }
  return [...found].sort();
}

const files = Object.fromEntries(LANGUAGES.map((language) => [language, readGroupFiles(language)])) as Record<
  (typeof LANGUAGES)[number],
  Map<string, Tree>
>;

const keysByLanguage = Object.fromEntries(
  LANGUAGES.map((language) => {
    const all = new Map<string, unknown>();
    for (const tree of files[language].values()) for (const [key, value] of flatten(tree)) all.set(key, value);
    return [language, all];
  }),
) as Record<(typeof LANGUAGES)[number], Map<string, unknown>>;

describe("text catalogue files", () => {
  it("has the same group files in both languages", () => {
    expect([...files.zh.keys()]).toEqual([...files.en.keys()]);
    expect(files.en.size).toBeGreaterThan(0);
  });

  it.each(LANGUAGES)("%s: every file holds exactly its own group and no key appears in two files", (language) => {
    const owner = new Map<string, string>();
    for (const [name, tree] of files[language]) {
      expect(Object.keys(tree), name).toEqual([name.replace(/\.json$/, "")]);
      for (const key of flatten(tree).keys()) {
        expect(owner.get(key), `${key} in ${name}`).toBeUndefined();
        owner.set(key, name);
      }
    }
  });

  it("has the same keys in Chinese and English, file by file", () => {
    for (const [name, enTree] of files.en) {
      const zhTree = files.zh.get(name);
      const enKeys = [...flatten(enTree).keys()].sort();
      const zhKeys = [...flatten(zhTree).keys()].sort();
      expect(zhKeys.filter((key) => !enKeys.includes(key)), `only in zh/${name}`).toEqual([]);
      expect(enKeys.filter((key) => !zhKeys.includes(key)), `only in en/${name}`).toEqual([]);
    }
  });

  it("has the same placeholders and inline tags in both languages", () => {
    const mismatches: string[] = [];
    for (const [key, enValue] of keysByLanguage.en) {
      const zhValue = keysByLanguage.zh.get(key);
      if (markers(enValue).join() !== markers(zhValue).join()) {
        mismatches.push(`${key}: en ${markers(enValue).join(" ")} / zh ${markers(zhValue).join(" ")}`);
      }
    }
    expect(mismatches).toEqual([]);
  });

  it("holds only non-empty texts, and lists of the same length", () => {
    for (const language of LANGUAGES) {
      for (const [key, value] of keysByLanguage[language]) {
        if (Array.isArray(value)) {
          expect(value.length, `${language} ${key}`).toBe((keysByLanguage.en.get(key) as unknown[]).length);
          for (const item of value) expect(typeof item === "string" && item.trim() !== "", `${language} ${key}`).toBe(true);
        } else {
          expect(typeof value === "string" && value.trim() !== "", `${language} ${key}`).toBe(true);
        }
      }
    }
  });
});

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === "locales" ? [] : sourceFiles(path);
    return /\.(ts|tsx)$/.test(entry.name) && !/\.test\.(ts|tsx)$/.test(entry.name) ? [path] : [];
  });
}

// Literal keys only: t("a.b"), i18n.t('a.b', ...), i18nKey="a.b", i18nKey: "a.b". Computed keys are out of reach here.
const KEY_PATTERNS = [
  /\bt\(\s*(["'`])([A-Za-z][\w-]*(?:\.[\w-]+)+)\1\s*[,)]/g,
  /\bi18nKey\s*[=:]\s*\{?\s*(["'`])([A-Za-z][\w-]*(?:\.[\w-]+)+)\1/g,
];

describe("keys used in the source", () => {
  const used = new Map<string, string>();
  for (const file of sourceFiles(srcDir)) {
    const text = readFileSync(file, "utf8");
    for (const pattern of KEY_PATTERNS) {
      for (const match of text.matchAll(pattern)) used.set(match[2], relative(srcDir, file));
    }
  }

  it("finds key literals to check", () => {
    expect(used.has("common.copy")).toBe(true);
  });

  it.each(LANGUAGES)("every literal key exists in %s", (language) => {
    const keys = keysByLanguage[language];
    const all = [...keys.keys()];
    // A key counts when it is a text, the base of plural forms, or a subtree read with returnObjects.
    const missing = [...used].filter(
      ([key]) => !keys.has(key) && !keys.has(`${key}_other`) && !all.some((known) => known.startsWith(`${key}.`)),
    );
    expect(missing.map(([key, file]) => `${key} (${file})`)).toEqual([]);
  });
});
