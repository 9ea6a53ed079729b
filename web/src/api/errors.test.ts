import i18next, { type i18n as I18n } from "i18next";
import { AxiosError } from "axios";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import en from "@/locales/en/error.json";
import zh from "@/locales/zh/error.json";
import { describeError, extractErrorCode, setErrorTranslator, toUserErrorMessage, toUserErrorMessageOr } from "./errors";

let i18n: I18n;

beforeAll(async () => {
  i18n = i18next.createInstance();
  await i18n.init({
    lng: "en",
    fallbackLng: "en",
    resources: { en: { translation: en }, zh: { translation: zh } },
    interpolation: { escapeValue: false },
  });
  setErrorTranslator(i18n);
});

afterAll(() => setErrorTranslator(null));

const reply = (status: number, data: unknown) => ({
  message: `Request failed with status code ${status}`,
  response: { status, data },
});

const BALANCE = reply(402, { code: 1209, message: "余额不足" });
const SEPARATED_EN = reply(400, { code: 1001, message: "validation: field company - Company name is too long" });
const SEPARATED_CJK = reply(400, { message: "db error - 公司名称过长" });
const GENERIC = reply(500, {});
const CLIENT_TIMEOUT = Object.assign(new Error("timeout of 4000ms exceeded"), { code: "ECONNABORTED" });
const NETWORK = new AxiosError("Network Error", "ERR_NETWORK");
const TEXT_CODE = { code: "1206" };
const UNKNOWN_CODE = { code: 1999 };
const OWN_KEY = Object.assign(new Error("Failed to connect to the speech recognition service"), {
  i18nKey: "error.client.speechServiceFailed",
});
const OWN_KEY_MISSING = Object.assign(new Error("Plain fallback text"), { i18nKey: "error.client.noSuchKey" });
const PLAIN_EN = new Error("  Resume file is empty  ");
const PLAIN_CJK = new Error("简历文件为空");

describe.each([
  [
    "en",
    {
      balance: "Your points balance is insufficient to use this feature",
      separatedCjk: null,
      textCode: "The uploaded file exceeds the size limit",
      ownKey: "Unable to connect to the speech recognition service. Please try again.",
      plainCjk: null,
    },
  ],
  [
    "zh",
    {
      balance: "余额不足",
      separatedCjk: "公司名称过长",
      textCode: "上传的文件超出大小限制",
      ownKey: "无法连接语音识别服务，请重试。",
      plainCjk: "简历文件为空",
    },
  ],
] as const)("toUserErrorMessage in %s", (language, expected) => {
  beforeAll(async () => {
    await i18n.changeLanguage(language);
  });

  it.each([
    ["a reply with a code and a Chinese message", BALANCE, expected.balance],
    ["a message with a user-facing part after ' - '", SEPARATED_EN, "Company name is too long"],
    ["a Chinese part after ' - ' without a code", SEPARATED_CJK, expected.separatedCjk],
    ["the client's generic status text", GENERIC, null],
    ["a client time-out", CLIENT_TIMEOUT, null],
    ["a network failure", NETWORK, null],
    ["a four-digit code given as text", TEXT_CODE, expected.textCode],
    ["an unknown code without a message", UNKNOWN_CODE, null],
    ["a front-end error with a catalogue key", OWN_KEY, expected.ownKey],
    ["a front-end error whose key is missing", OWN_KEY_MISSING, "Plain fallback text"],
    ["a plain English message", PLAIN_EN, "Resume file is empty"],
    ["a plain Chinese message", PLAIN_CJK, expected.plainCjk],
    ["a bare string", "boom", null],
    ["null", null, null],
  ])("%s", (_case, error, text) => {
    expect(toUserErrorMessage(error)).toBe(text);
  });
});

describe("toUserErrorMessageOr", () => {
  it("falls back only when there is nothing to show", async () => {
    await i18n.changeLanguage("en");
    expect(toUserErrorMessageOr(GENERIC, "Could not load records")).toBe("Could not load records");
    expect(toUserErrorMessageOr(PLAIN_EN, "Could not load records")).toBe("Resume file is empty");
  });
});

describe.each(["en", "zh"] as const)("describeError in %s", (language) => {
  const t = (key: string) => i18n.getFixedT(language)(key);
  const group = (name: string) => ({
    title: t(`error.${name}.title`),
    reason: t(`error.${name}.reason`),
    suggestion: t(`error.${name}.suggestion`),
  });

  beforeAll(async () => {
    await i18n.changeLanguage(language);
  });

  it.each([
    ["a network failure", NETWORK, "network"],
    ["a client time-out (reported as a network failure)", CLIENT_TIMEOUT, "network"],
    ["a generic status text without a code", GENERIC, "network"],
    ["an HTTP 408", { response: { status: 408, data: {} } }, "timeout"],
    ["a message that mentions 超时", new Error("请求超时"), "timeout"],
    ["an unknown code", UNKNOWN_CODE, "unknown"],
    ["a plain value", 42, "unknown"],
  ])("%s", (_case, error, name) => {
    expect(describeError(error)).toEqual(group(name));
  });

  it("describes a known code with its three texts and the code", () => {
    expect(describeError(BALANCE)).toEqual({
      title: t("error.codes.1209.title"),
      reason: t("error.codes.1209.reason"),
      suggestion: t("error.codes.1209.suggestion"),
      code: 1209,
    });
    expect(describeError(TEXT_CODE).code).toBe(1206);
  });
});

describe("extractErrorCode", () => {
  it.each([
    ["the reply's code first", { code: 1001, response: { data: { code: 1209 } } }, 1209],
    ["the own code when the reply's is zero", { code: 1001, response: { data: { code: 0 } } }, 1001],
    ["a four-digit text", { code: "1206" }, 1206],
    ["not a transport code", { code: "ERR_NETWORK" }, null],
    ["not a longer digit text", { code: "12060" }, null],
  ])("takes %s", (_case, error, code) => {
    expect(extractErrorCode(error)).toBe(code);
  });
});

describe("resilience", () => {
  it("never throws on hostile values", () => {
    const hostile = new Proxy(
      {},
      {
        get() {
          throw new Error("trap");
        },
        has() {
          throw new Error("trap");
        },
      },
    );
    expect(() => toUserErrorMessage(hostile)).not.toThrow();
    expect(toUserErrorMessage(hostile)).toBeNull();
    expect(describeError(hostile).title).toBe(i18n.t("error.unknown.title"));
  });
});

describe("error catalogue", () => {
  type Tree = { [key: string]: string | Tree };
  const flatten = (tree: Tree, prefix = ""): Record<string, string> =>
    Object.entries(tree).reduce<Record<string, string>>((out, [key, value]) => {
      if (typeof value === "string") out[prefix + key] = value;
      else Object.assign(out, flatten(value, `${prefix}${key}.`));
      return out;
    }, {});

  it("has the same keys in both languages, with Chinese texts actually translated", () => {
    const enTexts = flatten(en as Tree);
    const zhTexts = flatten(zh as Tree);
    expect(Object.keys(zhTexts).sort()).toEqual(Object.keys(enTexts).sort());
    const untranslated = Object.entries(zhTexts).filter(([, text]) => !/[\u3400-\u9fff]/.test(text));
    expect(untranslated).toEqual([]);
  });

  it("gives every service code a title, a reason and a suggestion", () => {
    const codes = Object.keys((en as { error: { codes: Record<string, unknown> } }).error.codes);
    for (const code of codes) {
      for (const part of ["title", "reason", "suggestion"]) {
        expect(i18n.getFixedT("en")(`error.codes.${code}.${part}`)).not.toBe(`error.codes.${code}.${part}`);
        expect(i18n.getFixedT("zh")(`error.codes.${code}.${part}`)).not.toBe(`error.codes.${code}.${part}`);
      }
    }
    expect(codes).toEqual(expect.arrayContaining(["1001", "1008", "1111", "1209", "1215", "1302", "1406"]));
  });
});
