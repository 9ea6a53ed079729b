import { describe, expect, it } from "vitest";
import { buildSyncUrl, isHttpUrl } from "./syncLink";

const BASE = "https://app.example.com";

describe("the viewer link", () => {
  it.each([
    ["record 42", { recordId: 42, shortToken: "tok" }, "https://app.example.com/sync/42?token=tok"],
    ["an id with a slash stays one segment", { recordId: "4/2", shortToken: "tok" }, "https://app.example.com/sync/4%2F2?token=tok"],
    ["a token with query characters", { recordId: 7, shortToken: "a+b&c=d" }, "https://app.example.com/sync/7?token=a%2Bb%26c%3Dd"],
    [
      "development on the desktop's own scheme keeps the configured base",
      { recordId: 1, shortToken: "t", isDevelopment: true, runtimeOrigin: "brevanto://localhost" },
      "https://app.example.com/sync/1?token=t",
    ],
    [
      "development on a web origin uses that origin",
      { recordId: 1, shortToken: "t", isDevelopment: true, runtimeOrigin: "http://192.168.1.20:5173" },
      "http://192.168.1.20:5173/sync/1?token=t",
    ],
    [
      "outside development the origin never counts",
      { recordId: 1, shortToken: "t", isDevelopment: false, runtimeOrigin: "http://localhost:5173" },
      "https://app.example.com/sync/1?token=t",
    ],
  ])("%s", (_case, input, expected) => {
    expect(buildSyncUrl({ configuredAppBaseUrl: BASE, ...input })).toBe(expected);
  });

  it.each([
    ["https://a.example", true],
    ["http://127.0.0.1:4173", true],
    ["brevanto://localhost", false],
    ["file:///tmp/x", false],
    ["", false],
    ["not a url", false],
    [null, false],
  ])("%s is a web address: %s", (value, expected) => {
    expect(isHttpUrl(value)).toBe(expected);
  });
});
