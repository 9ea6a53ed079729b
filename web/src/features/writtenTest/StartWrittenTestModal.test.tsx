import { act, configure, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { QueryClientProvider } from "@tanstack/react-query";
import { AxiosError, type AxiosAdapter, type InternalAxiosRequestConfig } from "axios";
import { RouterProvider, createMemoryRouter, useLocation } from "react-router-dom";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { apiClient } from "@/api/client";
import { createQueryClient } from "@/app/queryClient";
import { i18n } from "@/i18n";

vi.mock("@/features/auth", () => ({
  useAuth: () => ({ isAuthenticated: true, isLoading: false, requestLogin: () => undefined }),
}));
const toasts: string[] = [];
vi.mock("sonner", () => ({
  toast: { error: (text: string) => toasts.push(`error: ${text}`), success: (text: string) => toasts.push(`success: ${text}`) },
}));

const { StartWrittenTestModal } = await import("./StartWrittenTestModal");

configure({ asyncUtilTimeout: 5_000 });

let createAnswer: () => { status: number; data: unknown } | Promise<{ status: number; data: unknown }>;
let sent: InternalAxiosRequestConfig[] = [];
const adapter: AxiosAdapter = async (config) => {
  sent.push(config);
  const { status, data } = await createAnswer();
  const response = { status, statusText: String(status), data, headers: {}, config, request: {} };
  if (status >= 400) throw new AxiosError(`Request failed with status code ${status}`, AxiosError.ERR_BAD_REQUEST, config, {}, response);
  return response;
};
const originalAdapter = apiClient.defaults.adapter;

beforeAll(() => {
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
  toasts.length = 0;
  apiClient.defaults.adapter = adapter;
});
afterEach(() => {
  apiClient.defaults.adapter = originalAdapter;
});

function Modal() {
  const location = useLocation();
  return (location.state as { modal?: string } | null)?.modal === "/start-written-test" ? <StartWrittenTestModal /> : null;
}

function mount() {
  const router = createMemoryRouter([{ path: "*", element: <Modal /> }], {
    initialEntries: ["/written-test", { pathname: "/written-test", state: { modal: "/start-written-test" } }],
    future: { v7_relativeSplatPath: true },
  });
  // The app's own client: failed mutations that nobody handles are toasted by it.
  render(
    <QueryClientProvider client={createQueryClient()}>
      <RouterProvider router={router} future={{ v7_startTransition: true }} />
    </QueryClientProvider>,
  );
  return { router, user: userEvent.setup({ delay: null }) };
}

async function fill(user: ReturnType<typeof userEvent.setup>) {
  fireEvent.change(screen.getByTestId("written-test-company"), { target: { value: "Acme" } });
  await user.click(screen.getByTestId("job-picker-trigger"));
  await user.click(screen.getByTestId("job-picker-custom"));
  fireEvent.change(screen.getByTestId("job-picker-custom-input"), { target: { value: "Chef" } });
}

const creates = () => sent.filter((config) => config.url === "/copilot/create");

describe("StartWrittenTestModal", { timeout: 30_000 }, () => {
  it("shows the required fields' messages instead of sending an empty form", async () => {
    const { user } = mount();
    await user.click(screen.getByTestId("written-test-submit"));
    expect(await screen.findByText("Enter the company name", { selector: "p" })).toBeInTheDocument();
    expect(screen.getByText("Select or enter a position", { selector: "p" })).toBeInTheDocument();
    expect(creates()).toHaveLength(0);
  });

  it("creates a type-2 record and opens it as a written test, replacing the dialog's entry", async () => {
    createAnswer = () => ({ status: 200, data: { code: 0, record_id: 77 } });
    const { router, user } = mount();
    await fill(user);
    await user.click(screen.getByTestId("written-test-advanced"));
    fireEvent.change(screen.getByTestId("written-test-style"), { target: { value: "Short" } });
    await user.click(screen.getByTestId("written-test-submit"));
    await waitFor(() => expect(router.state.location.pathname).toBe("/interview/77"));
    expect(router.state.location.search).toBe("?source=written-test");
    expect(router.state.historyAction).toBe("REPLACE");
    expect(JSON.parse(creates()[0].data as string)).toEqual({ company: "Acme", position: "Chef", style_prompt: "Short", interview_type: 2 });
    expect(toasts).toEqual(["success: Assessment created"]);
  });

  it.each([
    ["a refused request shows the service's message", () => ({ status: 400, data: { code: 4321, message: "Company name is too long" } }), "error: Company name is too long"],
    ["a reply without a record id shows the generic text", () => ({ status: 200, data: { code: 0 } }), "error: Failed to create the assessment"],
  ])("%s once, and the dialog stays with its values", async (_case, answer, toast) => {
    createAnswer = answer;
    const { router, user } = mount();
    await fill(user);
    await user.click(screen.getByTestId("written-test-submit"));
    await waitFor(() => expect(toasts).toHaveLength(1));
    // The shared toast for failed requests would come in the same turn; give it the chance.
    await act(() => new Promise((resolve) => setTimeout(resolve, 50)));
    expect(toasts).toEqual([toast]);
    expect(screen.getByTestId("written-test-company")).toHaveValue("Acme");
    expect(router.state.location.pathname).toBe("/written-test");
  });

  it("cannot be closed or sent twice while the create request runs", async () => {
    let release!: (value: { status: number; data: unknown }) => void;
    createAnswer = () => new Promise((resolve) => (release = resolve));
    const { router, user } = mount();
    await fill(user);
    await user.click(screen.getByTestId("written-test-submit"));
    await waitFor(() => expect(screen.getByTestId("written-test-submit")).toBeDisabled());
    await user.keyboard("{Escape}");
    await user.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.getByTestId("start-written-test-dialog")).toBeInTheDocument();
    expect(creates()).toHaveLength(1);
    await act(async () => release({ status: 200, data: { record_id: 5 } }));
    await waitFor(() => expect(router.state.location.pathname).toBe("/interview/5"));
  });
});
