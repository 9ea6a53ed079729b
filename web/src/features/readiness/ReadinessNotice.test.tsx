import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { MemoryRouter, Route, Routes } from "react-router-dom";
import { AxiosError, AxiosHeaders, type InternalAxiosRequestConfig } from "axios";
import { apiClient } from "@/api/client";
import { clearAuthSession, storeAuthToken } from "@/auth/tokenStore";
import { AUTH_TOKEN_PREFIX } from "@/config/buildSettings";
import { i18n } from "@/i18n";
import { ReadinessNotice } from "./ReadinessNotice";
import { ACCOUNT_CHANGED_TEXT, fetchReadinessNotice, READINESS_NOTICE_TIMEOUT_MS } from "./readinessQuery";

vi.mock("@/features/auth", () => ({ useAuth: () => ({ isAuthenticated: true, isLoading: false, requestLogin: () => undefined }) }));

const TOKEN = AUTH_TOKEN_PREFIX + "a".repeat(43);
const OTHER_TOKEN = AUTH_TOKEN_PREFIX + "b".repeat(43);

const LOW_BALANCE = {
  code: 0,
  policy_version: "1",
  user_id: "7",
  checked_at: "2024-05-01T10:00:00Z",
  remain_seconds: 600,
  remain_points: 0.29,
  membership_status: "none",
  membership_horizon_hours: 72,
  low_points_threshold: 60,
  reasons: ["low_points"],
};

type Answer = { status?: number; data?: unknown; before?: () => Promise<void> | void };
let answers: Record<string, Answer>;
let seen: InternalAxiosRequestConfig[];
const originalAdapter = apiClient.defaults.adapter;

beforeEach(async () => {
  await storeAuthToken(TOKEN);
  seen = [];
  answers = { "/user/info": { data: { user_id: 7 } }, "/copilot/readiness_notice": { data: LOW_BALANCE } };
  apiClient.defaults.adapter = async (config) => {
    seen.push(config);
    const answer = answers[String(config.url)] ?? { status: 404, data: {} };
    await answer.before?.();
    const response = { data: answer.data, status: answer.status ?? 200, statusText: "", headers: new AxiosHeaders(), config };
    if (response.status >= 400) throw new AxiosError("failed", AxiosError.ERR_BAD_RESPONSE, config, null, response);
    return response;
  };
  await i18n.changeLanguage("en");
});

afterEach(async () => {
  apiClient.defaults.adapter = originalAdapter;
  await clearAuthSession();
});

describe("fetchReadinessNotice", () => {
  it("asks with a 4 s time-out and returns a valid reply", async () => {
    await expect(fetchReadinessNotice("7")).resolves.toMatchObject({ user_id: "7", remain_points: 0.29 });
    expect(seen[0]).toMatchObject({ method: "get", url: "/copilot/readiness_notice", timeout: READINESS_NOTICE_TIMEOUT_MS });
  });

  it.each([
    ["the reply is for another account", { data: { ...LOW_BALANCE, user_id: "8" } }, ACCOUNT_CHANGED_TEXT],
    ["the sign-in changed while it was in flight", { data: LOW_BALANCE, before: () => storeAuthToken(OTHER_TOKEN) }, ACCOUNT_CHANGED_TEXT],
    ["the reply fails validation", { data: { ...LOW_BALANCE, low_points_threshold: 30 } }, "Readiness notice reply is invalid"],
  ])("fails when %s", async (_name, answer, text) => {
    answers["/copilot/readiness_notice"] = answer;
    await expect(fetchReadinessNotice("7")).rejects.toThrow(text);
  });
});

function renderNotice() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <MemoryRouter initialEntries={["/interview/1"]} future={{ v7_startTransition: true, v7_relativeSplatPath: true }}>
        <Routes>
          <Route path="/interview/1" element={<ReadinessNotice />} />
          <Route path="/charge" element={<p>charge page</p>} />
        </Routes>
      </MemoryRouter>
    </QueryClientProvider>,
  );
}

describe("ReadinessNotice", () => {
  it("shows a low balance with its points cut to two decimals, and leads to the charge page", async () => {
    renderNotice();
    const notice = await screen.findByTestId("readiness-notice");
    expect(notice).toHaveAttribute("role", "status");
    expect(notice).toHaveTextContent("points left: 0.29)");
    fireEvent.click(screen.getByRole("button", { name: "Add credits" }));
    expect(await screen.findByText("charge page")).toBeInTheDocument();
  });

  it("offers renewal when the membership is ending", async () => {
    answers["/copilot/readiness_notice"] = {
      data: {
        ...LOW_BALANCE,
        membership_status: "expiring",
        membership_expired_at: "2024-05-03T02:00:00Z",
        reasons: ["membership_expiring", "low_points"],
      },
    };
    renderNotice();
    const notice = await screen.findByTestId("readiness-notice");
    expect(notice.querySelectorAll("p[data-reason]")).toHaveLength(2);
    expect(notice).toHaveTextContent(/expires on .*2024/);
    expect(screen.getByRole("button", { name: "Renew Pro" })).toBeInTheDocument();
  });

  it("hides a notice it showed once a later refresh fails", async () => {
    renderNotice();
    await screen.findByTestId("readiness-notice");
    answers["/copilot/readiness_notice"] = { status: 500, data: { code: 1005, message: "boom" } };
    await act(async () => {
      window.dispatchEvent(new Event("focus"));
    });
    await waitFor(() => expect(screen.queryByTestId("readiness-notice")).toBeNull());
  });

  it("shows nothing when no reason holds", async () => {
    answers["/copilot/readiness_notice"] = { data: { ...LOW_BALANCE, remain_seconds: 3600 } };
    renderNotice();
    await waitFor(() => expect(seen.some((config) => config.url === "/copilot/readiness_notice")).toBe(true));
    await act(async () => undefined);
    expect(screen.queryByTestId("readiness-notice")).toBeNull();
  });
});
