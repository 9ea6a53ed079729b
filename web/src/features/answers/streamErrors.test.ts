import { describe, expect, it } from "vitest";
import {
  AI_SERVICE_NOT_CONFIGURED,
  MODEL_REQUEST_FAILED,
  getErrorCode,
  getStreamErrorMessage,
  isInsufficientCreditError,
  parsePendingQuestion,
} from "./streamErrors";

describe("getStreamErrorMessage", () => {
  it.each<[string, unknown, string | undefined]>([
    ["a code with a message", { code: 1209, message: "Insufficient balance" }, "Insufficient balance"],
    ["a code without a message", { code: 1005, message: "" }, MODEL_REQUEST_FAILED],
    ["a code sent as '0'", { code: "0", type: "answer", content: "x" }, undefined],
    ["an ending system message", { type: "system", is_end: true, content: "Model offline" }, "Model offline"],
    ["an ending system message without text", { type: "system", is_end: true, content: "" }, undefined],
    ["a system message that does not end", { type: "system", is_end: false, content: "note" }, undefined],
    ["an answer piece", { type: "answer", content: "hello", is_end: false }, undefined],
    ["an Azure deployment failure", { code: 1005, message: "Azure OpenAI: the deployment gpt was not found" }, AI_SERVICE_NOT_CONFIGURED],
    ["an Azure key failure in a system message", { type: "system", is_end: true, content: "azure: invalid API key" }, AI_SERVICE_NOT_CONFIGURED],
    ["Azure mentioned without a set-up word", { code: 1005, message: "Azure is slow" }, "Azure is slow"],
    ["not an object", "oops", undefined],
  ])("%s", (_name, message, expected) => {
    expect(getStreamErrorMessage(message)).toBe(expected);
  });
});

describe("isInsufficientCreditError", () => {
  it.each<[number | undefined, string, boolean]>([
    [1209, "", true],
    [1005, "Insufficient balance", false],
    [undefined, "Insufficient balance, please recharge", true],
    [undefined, "You have no credits remaining", true],
    [undefined, "Not enough points for this answer", true],
    [undefined, "Please RECHARGE to continue", true],
    [undefined, "rebalanced the load", false],
    [undefined, "The model did not return a valid answer.", false],
  ])("code %s, text %j → %s", (code, text, expected) => {
    expect(isInsufficientCreditError(code, text)).toBe(expected);
  });
});

describe("getErrorCode", () => {
  it.each<[string, unknown, number | undefined]>([
    ["own code", { code: 1209 }, 1209],
    ["digits as text", { code: "1302" }, 1302],
    ["reply body code when the own one is a transport name", { code: "ERR_BAD_RESPONSE", response: { data: { code: 1209 } } }, 1209],
    ["content code", { content: { code: 1005 } }, 1005],
    ["zero and negatives are no code", { code: 0, response: { data: { code: -3 } } }, undefined],
    ["fractions are no code", { code: 12.5 }, undefined],
    ["not an object", null, undefined],
  ])("%s", (_name, value, expected) => {
    expect(getErrorCode(value)).toBe(expected);
  });
});

describe("parsePendingQuestion", () => {
  it("accepts a full report and refuses a partial one", () => {
    const report = { id: "a_1", text: "What is", canAnswer: true };
    expect(parsePendingQuestion(report)).toEqual(report);
    expect(parsePendingQuestion({ id: "a_1", text: "What is", canAnswer: "yes" })).toBeUndefined();
    expect(parsePendingQuestion({ id: 1, text: "x", canAnswer: false })).toBeUndefined();
  });
});
