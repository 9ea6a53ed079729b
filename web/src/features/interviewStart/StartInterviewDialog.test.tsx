import { act, configure, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { AxiosError, type AxiosAdapter, type InternalAxiosRequestConfig } from "axios";
import { RouterProvider, createMemoryRouter, useLocation } from "react-router-dom";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { apiClient } from "@/api/client";
import { i18n } from "@/i18n";

vi.mock("@/features/auth", () => ({
  useAuth: () => ({ isAuthenticated: true, isLoading: false, requestLogin: () => undefined }),
}));
const toastError = vi.fn();
vi.mock("sonner", () => ({ toast: { error: (text: string) => toastError(text) } }));

const { StartInterviewDialog } = await import("./StartInterviewDialog");

configure({ asyncUtilTimeout: 5_000 });

type Answer = { status: number; data: unknown } | Promise<{ status: number; data: unknown }>;
let routes: Record<string, () => Answer> = {};
let sent: InternalAxiosRequestConfig[] = [];

const adapter: AxiosAdapter = async (config) => {
  sent.push(config);
  const answer = routes[config.url ?? ""];
  const { status, data } = answer ? await answer() : { status: 200, data: {} };
  const response = { status, statusText: String(status), data, headers: {}, config, request: {} };
  if (status >= 400) throw new AxiosError(`Request failed with status code ${status}`, AxiosError.ERR_BAD_REQUEST, config, {}, response);
  return response;
};

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((res) => (resolve = res));
  return { promise, resolve };
}

const originalAdapter = apiClient.defaults.adapter;

beforeAll(() => {
  // Radix measures and captures pointers; jsdom does neither.
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  } as unknown as typeof ResizeObserver;
  Element.prototype.hasPointerCapture ??= () => false;
  Element.prototype.releasePointerCapture ??= () => undefined;
  Element.prototype.scrollIntoView ??= () => undefined;
});

beforeEach(async () => {
  await i18n.changeLanguage("en");
  sent = [];
  toastError.mockReset();
  routes = {
    "/copilot/languages": () => ({
      status: 200,
      data: { languages: [{ name: "英文", name_en: "English", code: "en-US" }, { name: "中文", name_en: "Chinese", code: "zh-CN" }] },
    }),
    "/resume/list": () => ({ status: 200, data: { resume: [] } }),
    "/knowledge/group/list": () => ({ status: 200, data: { list: [] } }),
    "/hotword/group/list": () => ({ status: 200, data: { list: [] } }),
  };
  apiClient.defaults.adapter = adapter;
});

afterEach(() => {
  apiClient.defaults.adapter = originalAdapter;
});

afterAll(async () => {
  await i18n.changeLanguage("en");
});

function Modal() {
  const location = useLocation();
  const open = (location.state as { modal?: string } | null)?.modal === "/start-interview";
  return open ? <StartInterviewDialog /> : null;
}

function mount() {
  const router = createMemoryRouter([{ path: "*", element: <Modal /> }], {
    initialEntries: ["/home", { pathname: "/home", state: { modal: "/start-interview" } }],
    future: { v7_relativeSplatPath: true },
  });
  const client = new QueryClient({ defaultOptions: { queries: { retry: 0 } } });
  render(
    <QueryClientProvider client={client}>
      <RouterProvider router={router} future={{ v7_startTransition: true }} />
    </QueryClientProvider>,
  );
  return { router, user: userEvent.setup({ delay: null }) };
}

const creates = () => sent.filter((config) => config.url === "/copilot/create");
const probes = () => sent.filter((config) => config.url === "/copilot/translation_capabilities");

async function fillRequired(user: ReturnType<typeof userEvent.setup>, company = "Acme") {
  fireEvent.change(screen.getByTestId("start-company"), { target: { value: company } });
  await user.click(screen.getByTestId("job-picker-trigger"));
  await user.click(screen.getByTestId("job-picker-custom"));
  fireEvent.change(screen.getByTestId("job-picker-custom-input"), { target: { value: "Chef" } });
  await waitFor(() => expect(screen.getByTestId("start-submit")).toBeEnabled());
}

async function chooseAnswerTranslation(user: ReturnType<typeof userEvent.setup>, language: string) {
  await user.click(screen.getByTestId("start-advanced"));
  await user.click(screen.getByRole("combobox", { name: "Translate AI answers" }));
  await user.click(await screen.findByRole("option", { name: language }));
}

// A whole form driven through Radix parts: slow when the machine is busy with the full suite.
describe("StartInterviewDialog", { timeout: 30_000 }, () => {
  it("keeps submit off until valid, lets a company of blanks through and still lists it as missing", async () => {
    const { router, user } = mount();
    expect(screen.getByTestId("start-submit")).toBeDisabled();
    expect(screen.getByTestId("start-required-text")).toHaveTextContent("Still needed: Company, Position");
    expect(screen.getByTestId("start-required-badge")).toHaveTextContent("1/3");

    routes["/copilot/create"] = () => ({ status: 200, data: { record_id: 41 } });
    await fillRequired(user, "   ");
    expect(screen.getByTestId("start-required-text")).toHaveTextContent("Still needed: Company");
    await user.click(screen.getByTestId("start-submit"));

    await waitFor(() => expect(router.state.location.pathname).toBe("/interview/41"));
    expect(JSON.parse(creates()[0].data)).toEqual({
      interview_type: 1,
      company: "   ",
      position: "Chef",
      language_name: "英文",
      style_prompt: "",
      question_translation_language: "",
      answer_translation_language: "",
    });
    expect(probes()).toHaveLength(0);
    // The session replaced the entry that held the dialog: Back returns to the page without it.
    expect(router.state.historyAction).toBe("REPLACE");
  });

  it("refuses a language the service does not offer until another is chosen", async () => {
    routes["/copilot/languages"] = () => ({ status: 200, data: { languages: [{ name: "中文", name_en: "Chinese", code: "zh-CN" }] } });
    const { user } = mount();
    await waitFor(() => expect(sent.some((config) => config.url === "/copilot/languages")).toBe(true));
    await fillRequired(user);
    await user.click(screen.getByTestId("start-submit"));
    expect(await screen.findByText("This language is unavailable. Please select another interview language.")).toBeInTheDocument();
    expect(creates()).toHaveLength(0);

    await user.click(screen.getByTestId("start-language"));
    await user.click(await screen.findByRole("option", { name: "Chinese" }));
    await waitFor(() => expect(screen.queryByText(/This language is unavailable/)).not.toBeInTheDocument());
  });

  it("names the probe's refusal and creates nothing", async () => {
    routes["/copilot/translation_capabilities"] = () => ({ status: 200, data: { protocol_version: 1, available: true } });
    const { router, user } = mount();
    await fillRequired(user);
    await chooseAnswerTranslation(user, "Japanese");
    await user.click(screen.getByTestId("start-submit"));
    await waitFor(() => expect(toastError).toHaveBeenCalledOnce());
    expect(toastError.mock.calls[0][0]).toBe(i18n.t("interview.translation.errors.unsupported"));
    expect(creates()).toHaveLength(0);
    expect(router.state.location.state).toMatchObject({ modal: "/start-interview" });
    expect(screen.getByTestId("start-company")).toHaveValue("Acme");
  });

  it("closes silently on Escape during the probe, and no record is created", async () => {
    const probe = deferred<{ status: number; data: unknown }>();
    routes["/copilot/translation_capabilities"] = () => probe.promise;
    const { router, user } = mount();
    await fillRequired(user);
    await chooseAnswerTranslation(user, "German");
    await user.click(screen.getByTestId("start-submit"));
    await waitFor(() => expect(probes()).toHaveLength(1));

    await user.keyboard("{Escape}");
    await waitFor(() => expect(router.state.location.state).toMatchObject({ modal: "" }));
    await act(async () => probe.resolve({ status: 200, data: { protocol_version: 2, available: true } }));
    expect(creates()).toHaveLength(0);
    expect(toastError).not.toHaveBeenCalled();
  });

  it("ignores Escape and cancel while the create request is pending", async () => {
    const reply = deferred<{ status: number; data: unknown }>();
    routes["/copilot/create"] = () => reply.promise;
    const { router, user } = mount();
    await fillRequired(user);
    await user.click(screen.getByTestId("start-submit"));
    await waitFor(() => expect(screen.getByTestId("start-submit")).toHaveTextContent("Creating..."));
    expect(screen.getByRole("button", { name: "Cancel" })).toBeDisabled();

    await user.keyboard("{Escape}");
    expect(screen.getByTestId("start-interview-dialog")).toBeInTheDocument();
    expect(router.state.location.state).toMatchObject({ modal: "/start-interview" });

    await act(async () => reply.resolve({ status: 500, data: { code: 1500, message: "Storage is full" } }));
    await waitFor(() => expect(toastError).toHaveBeenCalledWith("Storage is full"));
    expect(screen.getByRole("button", { name: "Cancel" })).toBeEnabled();
    await user.keyboard("{Escape}");
    await waitFor(() => expect(router.state.location.state).toMatchObject({ modal: "" }));
  });
});
