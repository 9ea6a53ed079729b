import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import i18next from "i18next";
import "@/i18n";
import { SpeechError, SpeechReconnectExhaustedError, SPEECH_SERVICE_FAILED_KEY } from "@/features/speech";
import { describeFailure, failureToastId, type FailureKind } from "./requestFailure";

const toastError = vi.hoisted(() => vi.fn());
vi.mock("sonner", () => ({ toast: { error: toastError } }));

const fetchFailure = (message: string) => new TypeError(message);
const axiosLike = (code: string, message: string) => Object.assign(new Error(message), { code, isAxiosError: true });

const NETWORK = { en: "Unable to connect to the server", zh: "无法连接到服务器" };
const TIMEOUT = { en: "The server took too long to respond", zh: "服务器响应时间过长" };

describe("describeFailure", () => {
  const cases: [string, unknown, FailureKind, { en: string; zh: string }][] = [
    ["WebKit fetch failure", fetchFailure("Load failed"), "network", NETWORK],
    ["Chromium fetch failure", fetchFailure("Failed to fetch"), "network", NETWORK],
    ["Firefox fetch failure", fetchFailure("NetworkError when attempting to fetch resource."), "network", NETWORK],
    ["WebKit lost connection", fetchFailure("The network connection was lost."), "network", NETWORK],
    ["HTTP client network error", axiosLike("ERR_NETWORK", "Network Error"), "network", NETWORK],
    ["HTTP client time-out", Object.assign(new Error("timeout of 10000ms exceeded"), { response: { status: 408 } }), "timeout", TIMEOUT],
    [
      "recognition socket cannot connect",
      new SpeechError("Failed to connect to the speech recognition service", SPEECH_SERVICE_FAILED_KEY),
      "speech",
      { en: "Unable to connect to the speech recognition service. Please try again.", zh: "无法连接语音识别服务，请重试。" },
    ],
    [
      "recognition gave up reconnecting",
      new SpeechReconnectExhaustedError(5),
      "speech",
      { en: "Speech recognition stopped after several failed reconnects. Reconnect to continue.", zh: "语音识别多次重连失败，已停止。请重新连接以继续。" },
    ],
    // A TypeError of the page's own code is a fault, not an outage.
    ["a programming error", new TypeError("x is not a function"), "other", { en: "x is not a function", zh: "x is not a function" }],
    [
      "a service refusal keeps its own text",
      { response: { data: { code: 1001, message: "record_id is invalid" } } },
      "other",
      { en: "The submitted data format is incorrect or missing required information", zh: "提交的数据格式不正确或缺少必填信息" },
    ],
  ];
  for (const language of ["en", "zh"] as const) {
    it.each(cases)(`${language}: %s`, async (_label, error, kind, texts) => {
      await i18next.changeLanguage(language);
      expect(describeFailure(error)).toEqual({ kind, text: texts[language] });
    });
  }
});

describe("notifyFailure", () => {
  beforeEach(() => toastError.mockReset());
  afterEach(async () => (await import("./connectionMonitor")).connectionMonitor.reset());

  it("shows one toast per kind however often a kind fails", async () => {
    const { notifyFailure } = await import("./notifyFailure");
    for (const message of ["Load failed", "Failed to fetch", "Load failed", "Load failed"]) notifyFailure(fetchFailure(message));
    notifyFailure(new SpeechError("x", SPEECH_SERVICE_FAILED_KEY));
    notifyFailure(new SpeechReconnectExhaustedError(5));
    const ids = new Set(toastError.mock.calls.map(([, options]) => (options as { id: string }).id));
    expect([...ids]).toEqual(["failure:network", "failure:speech"]);
    expect(failureToastId({ kind: "other", text: "a" })).not.toBe(failureToastId({ kind: "other", text: "b" }));
  });
});
