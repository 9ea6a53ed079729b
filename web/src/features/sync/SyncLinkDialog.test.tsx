import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { AxiosError, type AxiosAdapter, type InternalAxiosRequestConfig } from "axios";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { apiClient } from "@/api/client";
import { getEndpointConfig } from "@/config/endpoints";
import { i18n } from "@/i18n";

const toast = { success: vi.fn(), error: vi.fn() };
vi.mock("sonner", () => ({ toast }));
const copied = vi.fn<(text: string) => Promise<boolean>>();
vi.mock("@/lib/copyText", () => ({ copyText: (text: string) => copied(text) }));

const { SyncLinkDialog } = await import("./SyncLinkDialog");

type Answer = { status: number; data: unknown };
let answers: Answer[] = [];
let sent: InternalAxiosRequestConfig[] = [];
const adapter: AxiosAdapter = async (config) => {
  sent.push(config);
  const { status, data } = answers.shift() ?? { status: 200, data: {} };
  const response = { status, statusText: String(status), data, headers: {}, config, request: {} };
  if (status >= 400) throw new AxiosError(`Request failed with status code ${status}`, AxiosError.ERR_BAD_REQUEST, config, {}, response);
  return response;
};
const originalAdapter = apiClient.defaults.adapter;

beforeEach(async () => {
  await i18n.changeLanguage("en");
  answers = [];
  sent = [];
  toast.success.mockReset();
  toast.error.mockReset();
  copied.mockReset();
  apiClient.defaults.adapter = adapter;
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});
afterEach(() => {
  apiClient.defaults.adapter = originalAdapter;
  vi.restoreAllMocks();
});

function mount(open: boolean, onClose = vi.fn()) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const view = (next: boolean) => (
    <QueryClientProvider client={client}>
      <SyncLinkDialog open={next} onClose={onClose} recordId="42" />
    </QueryClientProvider>
  );
  const result = render(view(open));
  return { onClose, rerender: (next: boolean) => result.rerender(view(next)) };
}

const linkText = () => screen.getByTestId("sync-link-text").textContent;
const base = getEndpointConfig().APP_BASE_URL;

describe("the sync link dialog", () => {
  it("asks for a new viewer token at every opening and forgets the link on closing", async () => {
    answers = [{ status: 200, data: { short_token: "first" } }, { status: 200, data: { short_token: "second" } }];
    const { rerender } = mount(true);
    await waitFor(() => expect(linkText()).toBe(`${base}/sync/42?token=first`));
    expect(screen.getByTestId("sync-link-qr")).toBeInTheDocument();
    expect(sent[0]!.params).toEqual({ record_id: "42", role: "viewer" });

    rerender(false);
    expect(screen.queryByTestId("sync-link-text")).toBeNull();
    rerender(true);
    expect(screen.getByTestId("sync-link-loading")).toBeInTheDocument();
    await waitFor(() => expect(linkText()).toBe(`${base}/sync/42?token=second`));
    expect(sent).toHaveLength(2);
  });

  it.each([
    ["a reply without a token", { status: 200, data: { code: 0 } }],
    ["a failed request", { status: 500, data: { code: 1005, message: "down" } }],
  ])("closes with a message after %s", async (_case, answer) => {
    answers = [answer];
    const { onClose } = mount(true);
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect(toast.error).toHaveBeenCalledWith("Couldn't create the sync link. Please try again.");
  });

  it.each([
    [true, "success", "Link copied to the clipboard"],
    [false, "error", "Couldn't copy the link. Select it and copy it by hand."],
  ])("reports a copy that %s as such", async (ok, kind, text) => {
    answers = [{ status: 200, data: { short_token: "tok" } }];
    copied.mockResolvedValue(ok);
    mount(true);
    await waitFor(() => expect(linkText()).toContain("token=tok"));
    await act(async () => fireEvent.click(screen.getByTestId("sync-link-copy")));
    expect(copied).toHaveBeenCalledWith(`${base}/sync/42?token=tok`);
    expect(toast[kind as "success" | "error"]).toHaveBeenCalledWith(text);
    expect(toast[kind === "success" ? "error" : "success"]).not.toHaveBeenCalled();
  });
});
