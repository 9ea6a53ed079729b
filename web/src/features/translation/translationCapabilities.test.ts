import { AxiosError, type AxiosAdapter, type InternalAxiosRequestConfig } from "axios";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { apiClient } from "@/api/client";
import {
  TRANSLATION_CAPABILITY_TIMEOUT_MS,
  TranslationCapabilityError,
  checkTranslationCapabilities,
  withTranslationCapabilityCheck,
} from "./translationCapabilities";

let sent: InternalAxiosRequestConfig[] = [];
let reply: { status: number; data: unknown } | Error = { status: 200, data: {} };

const adapter: AxiosAdapter = async (config) => {
  sent.push(config);
  if (reply instanceof Error) throw reply;
  const { status, data } = reply;
  const response = { status, statusText: String(status), data, headers: {}, config, request: {} };
  if (status >= 400) throw new AxiosError(`Request failed with status code ${status}`, AxiosError.ERR_BAD_REQUEST, config, {}, response);
  return response;
};

const originalAdapter = apiClient.defaults.adapter;

beforeEach(() => {
  sent = [];
  apiClient.defaults.adapter = adapter;
});

afterEach(() => {
  apiClient.defaults.adapter = originalAdapter;
});

async function reasonOf(promise: Promise<unknown>): Promise<string> {
  const error = await promise.then(
    () => null,
    (caught: unknown) => caught,
  );
  expect(error).toBeInstanceOf(TranslationCapabilityError);
  return (error as TranslationCapabilityError).reason;
}

describe("checkTranslationCapabilities", () => {
  it("asks the service with a 5 s time-out and passes a current, available protocol", async () => {
    reply = { status: 200, data: { protocol_version: 2, available: true } };
    await expect(checkTranslationCapabilities()).resolves.toBeUndefined();
    expect(sent[0]).toMatchObject({ method: "get", url: "/copilot/translation_capabilities", timeout: TRANSLATION_CAPABILITY_TIMEOUT_MS });
  });

  it.each([
    ["an older protocol", { status: 200, data: { protocol_version: 1, available: true } }, "unsupported"],
    ["no protocol", { status: 200, data: { available: true } }, "unsupported"],
    ["a switched-off provider", { status: 200, data: { protocol_version: 2, available: false } }, "unavailable"],
    ["a missing endpoint", { status: 404, data: { code: 1004, message: "Not found" } }, "unsupported"],
    ["a refused method", { status: 405, data: {} }, "unsupported"],
    ["a conflict status", { status: 409, data: {} }, "conflict"],
    ["a settings-changed message", { status: 400, data: { code: 1001, message: "Translation settings changed" } }, "conflict"],
    ["a provider message", { status: 503, data: { code: 1500, message: "translation provider not configured" } }, "unavailable"],
    ["a schema message", { status: 500, data: { code: 1500, message: "Translation schema unavailable" } }, "unavailable"],
    ["any other failure", { status: 500, data: { code: 1500, message: "boom" } }, "network"],
    ["no connection", new AxiosError("Network Error", AxiosError.ERR_NETWORK), "network"],
  ])("names %s", async (_, answer, reason) => {
    reply = answer;
    expect(await reasonOf(checkTranslationCapabilities())).toBe(reason);
  });

  it("keeps the service's message", async () => {
    reply = { status: 503, data: { code: 1500, message: "translation unavailable for now" } };
    await expect(checkTranslationCapabilities()).rejects.toThrow("translation unavailable for now");
  });
});

describe("withTranslationCapabilityCheck", () => {
  const none = { question_translation_language: "", answer_translation_language: "" };

  it("runs the action without asking when no language is set", async () => {
    const action = vi.fn(async () => 7);
    await expect(withTranslationCapabilityCheck(none, action)).resolves.toBe(7);
    expect(sent).toHaveLength(0);
  });

  it.each([
    { question_translation_language: "ja", answer_translation_language: "" },
    { question_translation_language: "", answer_translation_language: "zh-CN" },
  ])("asks first when a language is set (%j) and stops on a refusal", async (settings) => {
    reply = { status: 200, data: { protocol_version: 3, available: true } };
    const action = vi.fn(async () => 7);
    expect(await reasonOf(withTranslationCapabilityCheck(settings, action))).toBe("unsupported");
    expect(sent).toHaveLength(1);
    expect(action).not.toHaveBeenCalled();

    reply = { status: 200, data: { protocol_version: 2, available: true } };
    await expect(withTranslationCapabilityCheck(settings, action)).resolves.toBe(7);
  });

  it("does nothing once aborted, before or during the probe", async () => {
    const action = vi.fn(async () => 7);
    const early = new AbortController();
    early.abort();
    await expect(withTranslationCapabilityCheck(none, action, early.signal)).rejects.toBeDefined();

    const late = new AbortController();
    reply = { status: 200, data: { protocol_version: 2, available: true } };
    const answered = withTranslationCapabilityCheck({ ...none, answer_translation_language: "en" }, action, late.signal);
    late.abort();
    await expect(answered).rejects.toBeDefined();
    expect(action).not.toHaveBeenCalled();
  });
});
