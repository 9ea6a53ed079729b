import { afterEach, describe, expect, it, vi } from "vitest";

const token = { value: null as string | null };
vi.mock("@/auth/tokenStore", () => ({ getAuthToken: () => token.value, clearAuthSession: async () => undefined }));

import { createTaskId, getAsrStreamUrl, getAzureRegion, getTtsStreamUrl, getWebSocketBaseUrl } from "./speechUrls";

afterEach(() => {
  token.value = null;
});

describe("socket addresses", () => {
  it.each([
    ["https://api.example.com", "wss://api.example.com"],
    ["http://127.0.0.1:8002", "ws://127.0.0.1:8002"],
    ["api.example.com:9000", "ws://api.example.com:9000"],
  ])("base %s → %s", (base, expected) => {
    expect(getWebSocketBaseUrl(base)).toBe(expected);
  });

  it("asr URL carries the region always, the token when signed in, and only the non-empty fields", () => {
    const anonymous = new URL(getAsrStreamUrl({ languageCode: "zh-CN", language: "", recordId: null }));
    expect(anonymous.origin + anonymous.pathname).toBe("ws://127.0.0.1:8002/asr/stream");
    expect([...anonymous.searchParams]).toEqual([
      ["client_region", "US"],
      ["language_code", "zh-CN"],
    ]);

    token.value = "bvt.secret";
    const full = new URL(
      getAsrStreamUrl({ languageCode: "zh-CN", language: "中文", recordId: 42, speechScene: "mock", position: "Eng > Backend" }),
    );
    expect(Object.fromEntries(full.searchParams)).toEqual({
      client_region: "US",
      token: "bvt.secret",
      language_code: "zh-CN",
      language: "中文",
      record_id: "42",
      speech_scene: "mock",
      position: "Eng > Backend",
    });
    expect(new URL(getTtsStreamUrl()).pathname).toBe("/tts/stream");
  });
});

describe("ids and regions", () => {
  it("task ids are 32 characters of the hex alphabet and differ", () => {
    const ids = new Set(Array.from({ length: 50 }, () => createTaskId()));
    expect(ids.size).toBe(50);
    for (const id of ids) expect(id).toMatch(/^[0-9a-f]{32}$/);
  });

  it.each([
    ["Asia/Tokyo", "japaneast"],
    ["Asia/Seoul", "japaneast"],
    ["Asia/Shanghai", "southeastasia"],
    ["Australia/Sydney", "southeastasia"],
    ["Pacific/Auckland", "southeastasia"],
    ["Europe/Berlin", "northeurope"],
    ["Africa/Cairo", "northeurope"],
    ["America/New_York", "westus2"],
    ["UTC", "westus2"],
    ["", "westus2"],
  ])("%s → %s", (zone, region) => {
    expect(getAzureRegion(zone)).toBe(region);
  });
});
