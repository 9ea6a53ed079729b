import { act, renderHook, waitFor } from "@testing-library/react";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import type { AxiosAdapter, InternalAxiosRequestConfig } from "axios";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { apiClient } from "@/api/client";
import type { PendingQuestion } from "@/features/answers";
import { FakeSyncSocket } from "./fakeSyncSocket";
import { useSessionSyncHost, type SessionSyncHostInput } from "./useSessionSyncHost";

vi.mock("sonner", () => ({ toast: { info: vi.fn(), warning: vi.fn() } }));

let sockets: FakeSyncSocket[] = [];
let tokenRequests: InternalAxiosRequestConfig[] = [];
const adapter: AxiosAdapter = async (config) => {
  tokenRequests.push(config);
  return { status: 200, statusText: "OK", data: { short_token: `token-${tokenRequests.length}` }, headers: {}, config, request: {} };
};
const originalAdapter = apiClient.defaults.adapter;

beforeEach(() => {
  sockets = [];
  tokenRequests = [];
  apiClient.defaults.adapter = adapter;
  vi.stubGlobal(
    "WebSocket",
    class extends FakeSyncSocket {
      constructor(url: string) {
        super(url);
        sockets.push(this);
      }
    },
  );
  vi.spyOn(Math, "random").mockReturnValue(0);
  for (const level of ["info", "warn"] as const) vi.spyOn(console, level).mockImplementation(() => undefined);
});
afterEach(() => {
  apiClient.defaults.adapter = originalAdapter;
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

function mount(initial: Partial<SessionSyncHostInput>) {
  const client = new QueryClient();
  const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  const pendingReporter = { current: null as ((report: PendingQuestion) => void) | null };
  const base: SessionSyncHostInput = {
    recordId: "42",
    isDesktop: true,
    detailsApplied: true,
    status: 1,
    isWrittenTest: false,
    screenshotListenerReady: false,
    answerNow: () => false,
    isSubmitted: () => false,
    triggerScreenshot: () => true,
    onRecordEnded: () => undefined,
    pendingReporter,
  };
  const view = renderHook((props: SessionSyncHostInput) => useSessionSyncHost(props), { wrapper, initialProps: { ...base, ...initial } });
  return { ...view, pendingReporter, update: (change: Partial<SessionSyncHostInput>) => view.rerender({ ...base, ...initial, ...change }) };
}

describe("the session page as the sync host", () => {
  it("connects a written test once its screenshots can arrive, reports through the client and leaves when the record ends", async () => {
    const { update, pendingReporter } = mount({ isWrittenTest: true });
    await act(async () => undefined);
    expect(sockets).toHaveLength(0);

    update({ isWrittenTest: true, screenshotListenerReady: true });
    await waitFor(() => expect(sockets).toHaveLength(1));
    expect(tokenRequests[0]!.params).toEqual({ record_id: "42", role: "host" });
    expect(sockets[0]!.url).toContain("/copilot/sync_host?record_id=42&short_token=token-1");
    act(() => sockets[0]!.open());

    pendingReporter.current?.({ id: "q", text: "Why?", canAnswer: false });
    expect(sockets[0]!.frames()).toEqual([{ type: "interview_pending", content: { id: "q", text: "Why?", canAnswer: false } }]);

    update({ isWrittenTest: true, screenshotListenerReady: true, status: 2 });
    expect(sockets[0]!.closedWith).toEqual({ code: 1000, reason: "正常关闭" });
  });

  it("asks for a fresh token when a series of reconnects begins", async () => {
    mount({});
    await waitFor(() => expect(sockets).toHaveLength(1));
    act(() => sockets[0]!.open());
    act(() => sockets[0]!.serverClose(1006));
    await waitFor(() => expect(sockets).toHaveLength(2), { timeout: 3000 });
    expect(tokenRequests).toHaveLength(2);
    expect(sockets[1]!.url).toContain("short_token=token-2");
  });
});
