import { afterEach, describe, expect, it } from "vitest";
import { render, screen, waitFor } from "@testing-library/react";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { MemoryRouter } from "react-router-dom";
import { AxiosHeaders, type AxiosAdapter } from "axios";
import "@/i18n";
import { apiClient } from "@/api/client";
import { AUTH_TOKEN_PREFIX } from "@/config/buildSettings";
import { clearAuthSession, storeAuthToken } from "@/auth/tokenStore";
import { AuthProvider, formatDateTime } from "@/features/auth";
import { AccountPage } from "./AccountPage";

const originalAdapter = apiClient.defaults.adapter;
afterEach(async () => {
  apiClient.defaults.adapter = originalAdapter;
  await clearAuthSession();
});

let requested: string[] = [];
function serve(replies: Record<string, unknown>) {
  requested = [];
  const adapter: AxiosAdapter = async (config) => ({
    data: (requested.push(String(config.url)), replies[String(config.url)] ?? {}),
    status: 200,
    statusText: "OK",
    headers: new AxiosHeaders(),
    config,
  });
  apiClient.defaults.adapter = adapter;
}

function renderPage() {
  render(
    <QueryClientProvider client={new QueryClient()}>
      <MemoryRouter initialEntries={["/me"]}>
        <AuthProvider>
          <AccountPage />
        </AuthProvider>
      </MemoryRouter>
    </QueryClientProvider>,
  );
}

describe("account page", () => {
  it("signed out: guest name, no figures, no sign-out", async () => {
    serve({});
    renderPage();
    expect(screen.getByTestId("me-name")).toHaveTextContent("Guest");
    expect(screen.getByTestId("me-credits")).toHaveTextContent("Sign in to view");
    expect(screen.getByTestId("me-invited")).toHaveTextContent("--");
    expect(screen.getByTestId("me-reward")).toHaveTextContent("--");
    expect(screen.queryByText("Log out")).toBeNull();
  });

  it("signed in: name, plan, credits and rewards from the service", async () => {
    serve({
      "/user/info": { user_name: "ada", is_member: false, remain_points: 12.7 },
      "/user/reward_info": { invite_count: 3, total_reward_time: 119 },
    });
    await storeAuthToken(AUTH_TOKEN_PREFIX + "m".repeat(43));
    renderPage();
    await waitFor(() => expect(screen.getByTestId("me-name")).toHaveTextContent("ada"));
    expect(screen.getByText("Basic")).toBeInTheDocument();
    await waitFor(() => expect(screen.getByTestId("me-credits")).toHaveTextContent("12"));
    await waitFor(() => expect(screen.getByTestId("me-reward")).toHaveTextContent(/^1 /));
    expect(screen.getByTestId("me-invited")).toHaveTextContent(/^3 /);
    expect(screen.getByText("Log out")).toBeInTheDocument();
  });

  it.each([
    ["usd", "L3 Achiever"],
    ["eur", null],
  ])("signed in: the tier badge of a %s standing", async (currency, badge) => {
    serve({
      "/user/info": { user_name: "ada" },
      "/user/member_growth": { currency, current_tier: { code: "L3", full_name: "L3 Achiever" } },
    });
    await storeAuthToken(AUTH_TOKEN_PREFIX + "m".repeat(43));
    renderPage();
    await waitFor(() => expect(screen.getByTestId("me-name")).toHaveTextContent("ada"));
    if (badge === null) {
      await waitFor(() => expect(requested).toContain("/user/member_growth"));
      await new Promise((resolve) => setTimeout(resolve, 20));
      expect(screen.queryByRole("link", { name: /查看我的权益/ })).toBeNull();
      return;
    }
    const link = await screen.findByRole("link", { name: `查看我的权益 ${badge}` });
    expect(link).toHaveAttribute("href", "/my-entitlements?from=me");
    expect(link).toHaveTextContent(badge);
  });
});

it.each([
  ["", ""],
  ["not a date", ""],
  [null, ""],
])("formatDateTime(%j) is %j", (input, output) => {
  expect(formatDateTime(input)).toBe(output);
});

it("formatDateTime shows a readable date", () => {
  expect(formatDateTime("2030-05-06T07:08:00Z")).toMatch(/2030/);
});
