import { describe, expect, it } from "vitest";
import { getSyncShortToken } from "./syncApi";
import {
  applyImageCollection,
  isDeviceReplacedMessage,
  parseImageCollection,
  parseRecordEnded,
  parseRemoteScreenshotCommand,
  parseSyncSystemError,
  rememberCommandId,
} from "./syncProtocol";

describe("the content parsers", () => {
  it.each([
    ["record ended", parseRecordEnded, { event: "record_ended", status: 2 }, { event: "record_ended", status: 2 }],
    ["record ended without an integer status", parseRecordEnded, { event: "record_ended", status: 2.5 }, null],
    ["record ended with a text status", parseRecordEnded, { event: "record_ended", status: "2" }, null],
    ["another event", parseRecordEnded, { event: "record_started", status: 1 }, null],
    ["an error notice", parseSyncSystemError, { code: 1008, message: "  limit  " }, { code: 1008, message: "limit" }],
    ["an error notice with code 0", parseSyncSystemError, { code: 0, message: "x" }, null],
    ["an error notice with a blank message", parseSyncSystemError, { code: 1005, message: "  " }, null],
    ["the pong text", parseSyncSystemError, "pong", null],
    ["a screenshot command", parseRemoteScreenshotCommand, { type: "command", content: { command: "screenshot", action: "fullscreen", command_id: "c" } }, { command: "screenshot", action: "fullscreen", command_id: "c" }],
    ["a screenshot command of another action", parseRemoteScreenshotCommand, { type: "command", content: { command: "screenshot", action: "region" } }, null],
    ["a screenshot command in an array", parseRemoteScreenshotCommand, { type: "command", content: [{ command: "screenshot", action: "fullscreen" }] }, null],
    ["a screenshot content in another type", parseRemoteScreenshotCommand, { type: "system", content: { command: "screenshot", action: "fullscreen" } }, null],
    ["a collection", parseImageCollection, { stage: "collecting", image_urls: ["a"] }, { stage: "collecting", image_urls: ["a"] }],
    ["a collection without pictures", parseImageCollection, { stage: "submitted", image_urls: [] }, null],
    ["a collection with a blank address", parseImageCollection, { stage: "collecting", image_urls: ["a", " "] }, null],
    ["a collection of another stage", parseImageCollection, { stage: "done", image_urls: ["a"] }, null],
  ])("%s", (_case, parse, value, expected) => {
    expect((parse as (v: unknown) => unknown)(value)).toEqual(expected);
  });

  it("collects pictures in the order first added and drops the submitted ones", () => {
    let urls = applyImageCollection([], { stage: "collecting", image_urls: ["a", "b"] });
    urls = applyImageCollection(urls, { stage: "collecting", image_urls: ["c", "a"] });
    expect(urls).toEqual(["a", "b", "c"]);
    expect(applyImageCollection(urls, { stage: "submitted", image_urls: ["a", "c", "z"] })).toEqual(["b"]);
  });

  it("recognises the replaced notice in either language, and only as a system text", () => {
    const texts = ["A new device has connected.", "新设备已连接。"];
    expect(isDeviceReplacedMessage({ type: "system", content: "新设备已连接。" }, texts)).toBe(true);
    expect(isDeviceReplacedMessage({ type: "system", content: "A new device has connected." }, texts)).toBe(true);
    expect(isDeviceReplacedMessage({ type: "question", content: "A new device has connected." }, texts)).toBe(false);
    expect(isDeviceReplacedMessage({ type: "system", content: "pong" }, texts)).toBe(false);
  });
});

describe("remembered command ids", () => {
  it("keep the last hundred, refuse a repeat and always accept a missing id", () => {
    const seen = new Set<string>();
    for (let id = 1; id <= 101; id++) expect(rememberCommandId(seen, String(id))).toBe(true);
    expect([...seen]).toEqual(Array.from({ length: 100 }, (_, i) => String(i + 2)));
    expect(rememberCommandId(seen, "101")).toBe(false);
    expect(rememberCommandId(seen, "1")).toBe(true);
    for (const missing of [undefined, null, ""]) {
      expect(rememberCommandId(seen, missing)).toBe(true);
      expect(rememberCommandId(seen, missing)).toBe(true);
    }
  });
});

describe("the short token of a query result", () => {
  const failure = new Error("Network Error");
  it.each([
    ["a token", { status: "success", data: { short_token: "abc" } }, "abc"],
    ["a failure with an error", { status: "error", error: failure }, failure],
    ["a failure without one", { status: "error", error: "boom" }, "Unable to get the desktop sync control token"],
    ["a reply without a token", { status: "success", data: { code: 0 } }, "Unable to get the desktop sync control token"],
  ])("%s", (_case, result, expected) => {
    if (expected === "abc") expect(getSyncShortToken(result)).toBe("abc");
    else if (expected instanceof Error) expect(() => getSyncShortToken(result)).toThrow(expected);
    else expect(() => getSyncShortToken(result)).toThrow(expected as string);
  });
});
