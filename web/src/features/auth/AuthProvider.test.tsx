import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, render, screen, waitFor } from "@testing-library/react";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { AxiosError, AxiosHeaders, type AxiosAdapter, type InternalAxiosRequestConfig } from "axios";
import { apiClient } from "@/api/client";
import { AUTH_TOKEN_PREFIX } from "@/config/buildSettings";
import { PRIMARY_TOKEN_KEY, clearAuthSession, storeAuthToken } from "@/auth/tokenStore";
import { AuthProvider, useAuth } from "./AuthProvider";

const TOKEN = AUTH_TOKEN_PREFIX + "a".repeat(43);
type Outcome = "ok" | 401 | 403 | 500 | "network";

let calls: string[] = [];
const originalAdapter = apiClient.defaults.adapter;

function serviceAnswers(outcome: Outcome) {
  const adapter: AxiosAdapter = async (config: InternalAxiosRequestConfig) => {
    calls.push(String(config.url));
    if (outcome === "ok") {
      return { data: { user_id: 1 }, status: 200, statusText: "OK", headers: new AxiosHeaders(), config };
    }
    if (outcome === "network") throw new AxiosError("Network Error", AxiosError.ERR_NETWORK, config);
    const response = { data: { code: 1107, message: "no" }, status: outcome, statusText: "", headers: new AxiosHeaders(), config };
    throw new AxiosError("refused", AxiosError.ERR_BAD_REQUEST, config, null, response);
  };
  apiClient.defaults.adapter = adapter;
}

function Probe() {
  const { isAuthenticated, isLoading, requestLogin } = useAuth();
  return (
    <div>
      <span data-testid="state">{isLoading ? "loading" : isAuthenticated ? "in" : "out"}</span>
      <button onClick={requestLogin}>ask</button>
    </div>
  );
}

function renderProvider() {
  const client = new QueryClient();
  return render(
    <QueryClientProvider client={client}>
      <AuthProvider>
        <Probe />
      </AuthProvider>
    </QueryClientProvider>,
  );
}

beforeEach(async () => {
  calls = [];
  await clearAuthSession();
  window.history.replaceState(null, "", "/home");
});

afterEach(() => {
  apiClient.defaults.adapter = originalAdapter;
  vi.restoreAllMocks();
});

describe("signed-in state", () => {
  it.each([
    { token: false, outcome: "ok", path: "/home", expected: "out", asks: 0 },
    { token: true, outcome: "ok", path: "/home", expected: "in", asks: 1 },
    { token: true, outcome: 401, path: "/home", expected: "out", asks: 1 },
    { token: true, outcome: 403, path: "/home", expected: "out", asks: 1 },
    { token: true, outcome: 500, path: "/home", expected: "in", asks: 1 },
    { token: true, outcome: "network", path: "/home", expected: "in", asks: 1 },
    { token: true, outcome: 401, path: "/sync/abc", expected: "in", asks: 0 },
    { token: false, outcome: "ok", path: "/sync/abc", expected: "out", asks: 0 },
  ] as const)(
    "token $token, /user/info $outcome, at $path: $expected",
    async ({ token, outcome, path, expected, asks }) => {
      serviceAnswers(outcome);
      window.history.replaceState(null, "", path);
      if (token) await storeAuthToken(TOKEN);
      renderProvider();
      await waitFor(() => expect(screen.getByTestId("state")).toHaveTextContent(expected));
      // Settled, not just passing through: the query has had its chance to answer.
      await act(async () => new Promise((resolve) => setTimeout(resolve, 20)));
      expect(screen.getByTestId("state")).toHaveTextContent(expected);
      expect(calls.filter((url) => url === "/user/info")).toHaveLength(asks);
    },
  );

  it("follows a token stored by another tab", async () => {
    serviceAnswers("ok");
    renderProvider();
    expect(screen.getByTestId("state")).toHaveTextContent("out");
    localStorage.setItem(PRIMARY_TOKEN_KEY, TOKEN);
    act(() => {
      window.dispatchEvent(new StorageEvent("storage", { key: PRIMARY_TOKEN_KEY, newValue: TOKEN }));
    });
    await waitFor(() => expect(screen.getByTestId("state")).toHaveTextContent("in"));
  });

  it("opens the sign-in dialog only for a signed-out user", async () => {
    serviceAnswers("network");
    vi.stubGlobal("fetch", vi.fn(async () => new Response(JSON.stringify({ turnstile: false }))));
    renderProvider();
    act(() => screen.getByText("ask").click());
    // The dialog loads on first use; compiling it can take a while in a busy run.
    expect(await screen.findByText("Welcome to Brevanto", undefined, { timeout: 10_000 })).toBeInTheDocument();
    vi.unstubAllGlobals();
  }, 15_000);

  it("shows nothing when a signed-in user is asked to sign in", async () => {
    serviceAnswers("ok");
    await storeAuthToken(TOKEN);
    renderProvider();
    await waitFor(() => expect(screen.getByTestId("state")).toHaveTextContent("in"));
    act(() => screen.getByText("ask").click());
    expect(screen.queryByText("Welcome to Brevanto")).toBeNull();
  });
});
