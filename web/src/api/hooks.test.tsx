import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, renderHook, waitFor } from "@testing-library/react";
import type { AxiosAdapter, InternalAxiosRequestConfig } from "axios";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { apiClient } from "./client";
import {
  getCopilotRecordQueryKey,
  getResumeDiagnosisHistoryByResumeQueryKey,
  getUserInfoQueryKey,
  useCopilotCreateMutation,
  useCopilotRecord,
  useResumeDiagnosis,
  userInfoQueryKey,
} from "./endpoints";

let sent: InternalAxiosRequestConfig[] = [];
const adapter: AxiosAdapter = async (config) => {
  sent.push(config);
  return { status: 200, statusText: "OK", headers: {}, config, data: { echo: config.url } };
};
const originalAdapter = apiClient.defaults.adapter;

let queryClient: QueryClient;
const wrapper = ({ children }: { children: ReactNode }) => (
  <QueryClientProvider client={queryClient}>{children}</QueryClientProvider>
);

beforeEach(() => {
  sent = [];
  apiClient.defaults.adapter = adapter;
  queryClient = new QueryClient({ defaultOptions: { queries: { retry: 0 } } });
});

afterEach(() => {
  apiClient.defaults.adapter = originalAdapter;
  queryClient.clear();
});

describe("cache keys", () => {
  it("a bare key reaches every parameter set of its endpoint and nothing else", async () => {
    const pageOne = getCopilotRecordQueryKey({ page: 1, size: 10 });
    const pageTwo = getCopilotRecordQueryKey({ page: 2, size: 10, type: 2 });
    expect(pageOne[0]).toEqual(getCopilotRecordQueryKey()[0]);
    queryClient.setQueryData(pageOne, { records: [], count: 0 });
    queryClient.setQueryData(pageTwo, { records: [], count: 0 });
    queryClient.setQueryData(getUserInfoQueryKey(), { user_id: 1 });

    await queryClient.invalidateQueries({ queryKey: getCopilotRecordQueryKey() });

    expect(queryClient.getQueryState(pageOne)?.isInvalidated).toBe(true);
    expect(queryClient.getQueryState(pageTwo)?.isInvalidated).toBe(true);
    expect(queryClient.getQueryState(getUserInfoQueryKey())?.isInvalidated).toBe(false);
  });

  it("keeps path parameters inside the path record", () => {
    expect(getResumeDiagnosisHistoryByResumeQueryKey({ resumeId: 4 }, { page: 1 })).toEqual([
      { url: "/resume/:resume_id/diagnosis/history", params: { resumeId: 4 } },
      { page: 1 },
    ]);
    expect(userInfoQueryKey()).toEqual(getUserInfoQueryKey());
  });
});

describe("query hooks", () => {
  it("request the path with the id and cache under the path pattern", async () => {
    const { result } = renderHook(() => useResumeDiagnosis(7), { wrapper });
    await waitFor(() => expect(result.current.isSuccess).toBe(true));
    expect(sent[0].method).toBe("get");
    expect(sent[0].url).toBe("/resume/diagnosis/7");
    expect(result.current.queryKey).toEqual([{ url: "/resume/diagnosis/:id", params: { id: 7 } }]);
    expect(result.current.data).toEqual({ echo: "/resume/diagnosis/7" });
  });

  it("keep an outside id within its own path segment", async () => {
    const { result } = renderHook(() => useResumeDiagnosis("../../user/info"), { wrapper });
    await waitFor(() => expect(result.current.isSuccess).toBe(true));
    expect(sent[0].url).toBe("/resume/diagnosis/..%2F..%2Fuser%2Finfo");
  });

  it("let the caller's key, options and request settings win", async () => {
    const { result } = renderHook(
      () =>
        useCopilotRecord(
          { page: 1, size: 10 },
          { query: { queryKey: ["records", "custom"] }, client: { timeout: 4000 } },
        ),
      { wrapper },
    );
    await waitFor(() => expect(result.current.isSuccess).toBe(true));
    expect(result.current.queryKey).toEqual(["records", "custom"]);
    expect(queryClient.getQueryData(["records", "custom"])).toEqual({ echo: "/copilot/record" });
    expect(sent[0].params).toEqual({ page: 1, size: 10 });
    expect(sent[0].timeout).toBe(4000);
  });

  it("do not run while the caller disables them", () => {
    renderHook(() => useCopilotRecord(undefined, { query: { enabled: false } }), { wrapper });
    expect(sent).toHaveLength(0);
  });
});

describe("mutation hooks", () => {
  it("post the body and resolve with the reply body", async () => {
    const { result } = renderHook(() => useCopilotCreateMutation(), { wrapper });
    let reply: unknown;
    await act(async () => {
      reply = await result.current.mutateAsync({ company: "Acme", interview_type: 1 });
    });
    expect(sent[0].method).toBe("post");
    expect(sent[0].url).toBe("/copilot/create");
    expect(JSON.parse(sent[0].data as string)).toEqual({ company: "Acme", interview_type: 1 });
    expect(reply).toEqual({ echo: "/copilot/create" });
  });
});
