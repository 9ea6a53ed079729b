import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { renderHook, waitFor } from "@testing-library/react";
import type { AxiosAdapter } from "axios";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { apiClient } from "@/api";
import {
  fetchMemberGrowth,
  MEMBER_GROWTH_PASSIVE_OPTIONS,
  MEMBER_GROWTH_QUERY_KEY,
  MEMBER_GROWTH_UNAVAILABLE,
  readGrowthFigures,
  useMemberGrowth,
} from "./memberGrowth";

let reply: unknown;
let requested: string[] = [];
const adapter: AxiosAdapter = async (config) => {
  requested.push(`${config.method?.toUpperCase()} ${config.url}`);
  return { status: 200, statusText: "OK", headers: {}, config, data: reply };
};
const originalAdapter = apiClient.defaults.adapter;

beforeEach(() => {
  requested = [];
  apiClient.defaults.adapter = adapter;
});
afterEach(() => {
  apiClient.defaults.adapter = originalAdapter;
});

describe("fetchMemberGrowth", () => {
  it("reads the standing from the service", async () => {
    reply = { code: 0, currency: "usd", current_tier: { code: "L2" }, tiers: [], next_tier: null };
    await expect(fetchMemberGrowth()).resolves.toMatchObject({ current_tier: { code: "L2" } });
    expect(requested).toEqual(["GET /user/member_growth"]);
  });

  it.each([["USD"], ["cny"], [""], [undefined]])("refuses a reply in currency %s", async (currency) => {
    reply = { code: 0, currency, current_tier: { code: "L2" } };
    await expect(fetchMemberGrowth()).rejects.toThrow(MEMBER_GROWTH_UNAVAILABLE);
  });
});

describe("useMemberGrowth", () => {
  it("serves every screen on the page from one request under the shared key", async () => {
    reply = { currency: "usd", current_tier: { code: "L3" } };
    const client = new QueryClient();
    const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
    const { result } = renderHook(
      () => [useMemberGrowth(MEMBER_GROWTH_PASSIVE_OPTIONS), useMemberGrowth({ enabled: true })] as const,
      { wrapper },
    );
    await waitFor(() => expect(result.current[1].data?.current_tier?.code).toBe("L3"));
    expect(result.current[0].data).toBe(result.current[1].data);
    expect(requested).toHaveLength(1);
    expect(client.getQueryData(MEMBER_GROWTH_QUERY_KEY)).toBe(result.current[0].data);
    expect(MEMBER_GROWTH_QUERY_KEY).toEqual([{ url: "/user/member_growth" }]);
  });

  it("fails the query on a foreign currency, so screens fall back instead of showing wrong amounts", async () => {
    reply = { currency: "eur", current_tier: { code: "L5" } };
    const client = new QueryClient();
    const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
    const { result } = renderHook(() => useMemberGrowth({ retry: false }), { wrapper });
    await waitFor(() => expect(result.current.isError).toBe(true));
    expect(result.current.error?.message).toBe(MEMBER_GROWTH_UNAVAILABLE);
    expect(result.current.data).toBeUndefined();
  });
});

describe("readGrowthFigures", () => {
  it.each([
    [{ currency: "usd" }, 0, 0],
    [{ currency: "usd", progress_percent: 42.5, cumulative_amount_cents: 4900 }, 42.5, 4900],
    [{ currency: "usd", progress_percent: 140, cumulative_amount_cents: Number.NaN }, 100, 0],
    [{ currency: "usd", progress_percent: "50" as unknown as number }, 0, 0],
    [undefined, 0, 0],
  ])("%j shows %s %% and %s cents", (growth, progressPercent, cumulativeAmountCents) => {
    expect(readGrowthFigures(growth)).toEqual({ progressPercent, cumulativeAmountCents });
  });
});
