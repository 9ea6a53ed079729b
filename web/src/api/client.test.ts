import { AxiosError, AxiosHeaders, type AxiosAdapter, type InternalAxiosRequestConfig } from "axios";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AUTH_SESSION_CHANGED_EVENT, clearAuthSession, getAuthToken, storeAuthToken } from "@/auth/tokenStore";
import { installFakeHost, type FakeHost } from "@/platform/fakeHost";
import { getEndpointConfig } from "@/config/endpoints";
import {
  SESSION_CLEANUP_WARNING,
  apiClient,
  apiRequest,
  buildAuthHeaders,
  finishRealtimeMock,
  withRegionParam,
} from "./client";

interface Reply {
  status: number;
  data: unknown;
}

let sent: InternalAxiosRequestConfig[] = [];
let replies: Reply[] = [];
let host: FakeHost | null = null;
let changes = 0;
const countChange = () => {
  changes += 1;
};

/** Answers from the `replies` queue the way axios' own adapters settle a response. */
const adapter: AxiosAdapter = async (config) => {
  sent.push(config);
  const { status, data } = replies.shift() ?? { status: 200, data: {} };
  const response = { status, statusText: String(status), data, headers: {}, config, request: {} };
  if (status >= 400) {
    throw new AxiosError(`Request failed with status code ${status}`, AxiosError.ERR_BAD_REQUEST, config, {}, response);
  }
  return response;
};

const originalAdapter = apiClient.defaults.adapter;
const header = (index: number, name: string) => AxiosHeaders.from(sent[index].headers).get(name);

beforeEach(async () => {
  await clearAuthSession();
  localStorage.clear();
  sent = [];
  replies = [];
  changes = 0;
  apiClient.defaults.adapter = adapter;
  window.addEventListener(AUTH_SESSION_CHANGED_EVENT, countChange);
});

afterEach(() => {
  apiClient.defaults.adapter = originalAdapter;
  window.removeEventListener(AUTH_SESSION_CHANGED_EVENT, countChange);
  host?.uninstall();
  host = null;
  vi.restoreAllMocks();
});

describe("request decoration", () => {
  it("addresses the API host with cookies and no default time-out", () => {
    expect(apiClient.defaults.baseURL).toBe(getEndpointConfig().API_BASE_URL);
    expect(apiClient.defaults.withCredentials).toBe(true);
    expect(apiClient.defaults.timeout ?? 0).toBe(0);
  });

  it("sends the region always and the token only while signed in, read per request", async () => {
    await apiRequest({ method: "GET", url: "/user/info" });
    await storeAuthToken("token-one");
    await apiRequest({ method: "GET", url: "/user/info" });
    await storeAuthToken("token-two");
    await apiRequest({ method: "GET", url: "/user/info", params: { a: 1 } });

    expect([0, 1, 2].map((i) => header(i, "X-Client-Region"))).toEqual(["US", "US", "US"]);
    expect([0, 1, 2].map((i) => header(i, "jwt-token") ?? null)).toEqual([null, "token-one", "token-two"]);
    expect(sent[2].params).toEqual({ a: 1 });
  });

  it("reads the desktop token from memory, not from local storage", async () => {
    localStorage.setItem("authing_token", "leftover");
    host = installFakeHost();
    await storeAuthToken("desktop-token");
    localStorage.setItem("authing_token", "leftover");
    await apiRequest({ method: "GET", url: "/user/info" });
    expect(header(0, "jwt-token")).toBe("desktop-token");
  });

  it("builds the same headers for streams and direct calls", async () => {
    expect(buildAuthHeaders()).toEqual({ "X-Client-Region": "US" });
    await storeAuthToken("t");
    expect(buildAuthHeaders()).toEqual({ "X-Client-Region": "US", "jwt-token": "t" });
  });
});

describe("rejected sessions", () => {
  it.each([401, 403])("a %i clears the session once and the caller still gets the error", async (status) => {
    await storeAuthToken("expired");
    changes = 0;
    replies.push({ status, data: { code: 1107, message: "not logged in" } });

    const failure = await apiRequest({ method: "GET", url: "/user/info" }).catch((error: unknown) => error);

    expect(failure).toBeInstanceOf(AxiosError);
    expect((failure as AxiosError).response?.status).toBe(status);
    expect((failure as AxiosError).response?.data).toEqual({ code: 1107, message: "not logged in" });
    await Promise.resolve();
    expect(getAuthToken()).toBeNull();
    expect(changes).toBe(1);
  });

  it.each([400, 404, 500])("a %i leaves the session alone", async (status) => {
    await storeAuthToken("fine");
    replies.push({ status, data: { code: 1005, message: "x" } });
    await expect(apiRequest({ method: "GET", url: "/copilot/record" })).rejects.toBeInstanceOf(AxiosError);
    expect(getAuthToken()).toBe("fine");
  });

  it("removes the keychain item on the desktop and warns when that fails", async () => {
    host = installFakeHost({ storedToken: "desktop" });
    await storeAuthToken("desktop");
    host.setHandler("clear_auth_token", () => {
      throw "Could not clear your secure session";
    });
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    replies.push({ status: 401, data: {} });

    await expect(apiRequest({ method: "GET", url: "/user/info" })).rejects.toBeInstanceOf(AxiosError);
    await new Promise((resolve) => setTimeout(resolve, 0));

    expect(host.callsOf("clear_auth_token")).toHaveLength(1);
    expect(getAuthToken()).toBeNull();
    expect(warn).toHaveBeenCalledWith(SESSION_CLEANUP_WARNING);
  });
});

describe("withRegionParam", () => {
  it("keeps the other parameters and adds the region", () => {
    const url = withRegionParam(new URL("ws://127.0.0.1:8002/copilot/sync?record_id=12&short_token=a%2Bb"));
    expect(url.toString()).toBe(
      "ws://127.0.0.1:8002/copilot/sync?record_id=12&short_token=a%2Bb&client_region=US",
    );
  });

  it("replaces a region that is already there instead of repeating it", () => {
    const url = withRegionParam(new URL("wss://api.example/asr/stream?client_region=EU&x=1"));
    expect(url.searchParams.getAll("client_region")).toEqual(["US"]);
    expect(url.searchParams.get("x")).toBe("1");
  });
});

describe("mock-interview calls", () => {
  it("return the reply body", async () => {
    replies.push({ status: 200, data: { code: 0, finished: true } });
    await expect(finishRealtimeMock({ record_id: 3 })).resolves.toEqual({ code: 0, finished: true });
    expect(sent[0].method).toBe("post");
    expect(sent[0].url).toBe("/realtime_mock/finish");
    expect(JSON.parse(sent[0].data as string)).toEqual({ record_id: 3 });
  });
});
