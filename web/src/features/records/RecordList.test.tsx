import { act, configure, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { AxiosError, type AxiosAdapter, type InternalAxiosRequestConfig } from "axios";
import { RouterProvider, createMemoryRouter, useLocation } from "react-router-dom";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { apiClient } from "@/api/client";
import { i18n } from "@/i18n";

let desktop = false;
vi.mock("@/features/auth", () => ({
  useAuth: () => ({ isAuthenticated: true, isLoading: false, requestLogin: () => undefined }),
  SignInDialog: () => null,
}));
vi.mock("@/platform/host", async (original) => ({
  ...(await original<typeof import("@/platform/host")>()),
  isDesktopShell: () => desktop,
}));
const toast = { success: vi.fn(), error: vi.fn(), warning: vi.fn() };
vi.mock("sonner", () => ({ toast }));
const leave = vi.fn();
vi.mock("./leaveWindow", () => ({ openInThisWindow: (url: string) => leave(url) }));

const { RecordList } = await import("./RecordList");
const { DeleteInterviewModal } = await import("./DeleteInterviewModal");
const { deleteInterviewModal } = await import("./useDeleteInterviewModal");
const { getDefaultStore } = await import("jotai");

configure({ asyncUtilTimeout: 5_000 });

type Answer = { status: number; data: unknown } | Promise<{ status: number; data: unknown }>;
let routes: Record<string, (config: InternalAxiosRequestConfig) => Answer> = {};
let sent: InternalAxiosRequestConfig[] = [];

const adapter: AxiosAdapter = async (config) => {
  sent.push(config);
  const answer = routes[config.url ?? ""];
  const { status, data } = answer ? await answer(config) : { status: 200, data: {} };
  const response = { status, statusText: String(status), data, headers: {}, config, request: {} };
  if (status >= 400) throw new AxiosError(`Request failed with status code ${status}`, AxiosError.ERR_BAD_REQUEST, config, {}, response);
  return response;
};

const RECORDS = [
  { id: 7, company: "Acme", position: "Backend", status: 1, start_time: 1_767_225_600, duration: 65 },
  { id: 8, company: "", position: "", status: 2, start_time: 1_767_225_600, consume_time: 300 },
];

function setWidth(width: number) {
  window.matchMedia = (query: string) => {
    const min = /min-width:\s*(\d+)px/.exec(query);
    const max = /max-width:\s*(\d+)px/.exec(query);
    const matches = min ? width >= Number(min[1]) : max ? width <= Number(max[1]) : false;
    return { matches, media: query, addEventListener() {}, removeEventListener() {} } as unknown as MediaQueryList;
  };
}

const originalAdapter = apiClient.defaults.adapter;
const originalMatchMedia = window.matchMedia;

beforeAll(() => {
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  } as unknown as typeof ResizeObserver;
});

beforeEach(async () => {
  await i18n.changeLanguage("en");
  desktop = false;
  sent = [];
  Object.values(toast).forEach((fn) => fn.mockReset());
  leave.mockReset();
  routes = { "/copilot/record": () => ({ status: 200, data: { records: RECORDS, count: 2 } }) };
  apiClient.defaults.adapter = adapter;
  getDefaultStore().set(deleteInterviewModal.propsAtom, {});
});

afterEach(() => {
  apiClient.defaults.adapter = originalAdapter;
  window.matchMedia = originalMatchMedia;
});

function Page({ fetchSyncLink }: { fetchSyncLink?: (id: number) => Promise<string> }) {
  const { state } = useLocation();
  const modal = (state as { modal?: string } | null)?.modal;
  return (
    <>
      <RecordList mode="interview" onCreate={() => undefined} fetchSyncLink={fetchSyncLink} />
      {modal === "/delete-interview" && <DeleteInterviewModal />}
    </>
  );
}

function mount(options: { fetchSyncLink?: (id: number) => Promise<string>; entry?: string | object } = {}) {
  const router = createMemoryRouter([{ path: "*", element: <Page fetchSyncLink={options.fetchSyncLink} /> }], {
    initialEntries: [options.entry ?? "/copilot?tab=interview"],
    future: { v7_relativeSplatPath: true },
  });
  const client = new QueryClient({ defaultOptions: { queries: { retry: 0 } } });
  render(
    <QueryClientProvider client={client}>
      <RouterProvider router={router} future={{ v7_startTransition: true }} />
    </QueryClientProvider>,
  );
  return { router, client };
}

const deletes = () => sent.filter((config) => config.url === "/copilot/delete");

describe("deleting a record", () => {
  it("invalidates every record list, keeps the page's query and closes", async () => {
    setWidth(1024);
    const { router, client } = mount();
    const row = await screen.findByText("Acme");
    // Another list (another page, type or filter) cached meanwhile must refetch too.
    client.setQueryData([{ url: "/copilot/record" }, { page: 2, size: 10, type: 2 }], { records: [], count: 0 });
    routes["/copilot/delete"] = () => ({ status: 200, data: { code: 0 } });

    fireEvent.click(within(row.closest("tr")!).getByRole("button", { name: "Delete" }));
    const dialog = await screen.findByRole("alertdialog");
    expect(dialog).toHaveTextContent("Delete this interview?");
    expect(router.state.location.search).toBe("?tab=interview");
    fireEvent.click(within(dialog).getByRole("button", { name: "Delete" }));

    await waitFor(() => expect(screen.queryByRole("alertdialog")).toBeNull());
    expect(JSON.parse(deletes()[0].data)).toEqual({ record_id: 7 });
    expect(toast.success).toHaveBeenCalledWith("Record deleted");
    expect(client.getQueryState([{ url: "/copilot/record" }, { page: 2, size: 10, type: 2 }])?.isInvalidated).toBe(true);
    expect(router.state.location).toMatchObject({ pathname: "/copilot", search: "?tab=interview", state: { modal: "" } });
  });

  it("stays open and says why when the service refuses", async () => {
    setWidth(1024);
    mount();
    const row = await screen.findByText("Acme");
    routes["/copilot/delete"] = () => ({ status: 404, data: { code: 1099, message: "Record not found" } });
    fireEvent.click(within(row.closest("tr")!).getByRole("button", { name: "Delete" }));
    const dialog = await screen.findByRole("alertdialog");
    fireEvent.click(within(dialog).getByRole("button", { name: "Delete" }));

    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("Record not found"));
    expect(screen.getByRole("alertdialog")).toBeInTheDocument();
    expect(within(dialog).getByRole("button", { name: "Delete" })).toBeEnabled();
    expect(toast.success).not.toHaveBeenCalled();
  });

  it.each([
    ["written-test", "writtenTest" as const, "Delete this assessment?"],
    ["interview (no type given, as the plain list opens it)", undefined, "Delete this interview?"],
  ])("shows the texts of an %s record", async (_case, recordType, title) => {
    getDefaultStore().set(deleteInterviewModal.propsAtom, { interviewId: 3, recordType });
    mount({ entry: { pathname: "/written-test", state: { modal: "/delete-interview" } } });
    expect(await screen.findByRole("alertdialog")).toHaveTextContent(title);
  });

  it("sends nothing and steps out of the route when opened without a record (after a reload)", async () => {
    const { router } = mount({ entry: { pathname: "/interview", state: { modal: "/delete-interview" } } });
    await waitFor(() => expect(router.state.location.state).toMatchObject({ modal: "" }));
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(deletes()).toHaveLength(0);
  });
});

describe("phone sync of a record", () => {
  it("is absent while no sync link can be made", async () => {
    setWidth(1024);
    mount();
    await screen.findByText("Acme");
    expect(screen.queryByRole("button", { name: "Phone sync" })).toBeNull();
  });

  it("is offered for running records only", async () => {
    setWidth(1024);
    mount({ fetchSyncLink: async () => "http://app.test/sync/7" });
    await screen.findByText("Acme");
    expect(screen.getAllByRole("button", { name: "Phone sync" })).toHaveLength(1);
  });

  it("sends a phone browser to the viewer link", async () => {
    setWidth(390);
    const fetchSyncLink = vi.fn(async () => "http://app.test/sync/7?token=t");
    mount({ fetchSyncLink });
    fireEvent.click(await screen.findByRole("button", { name: "Phone sync" }));
    await waitFor(() => expect(leave).toHaveBeenCalledWith("http://app.test/sync/7?token=t"));
    expect(screen.queryByTestId("record-sync-dialog")).toBeNull();
  });

  it("keeps a narrow desktop window on its own pages and shows the dialog instead", async () => {
    setWidth(390);
    desktop = true;
    mount({ fetchSyncLink: async () => "http://app.test/sync/7?token=t" });
    fireEvent.click(await screen.findByRole("button", { name: "Phone sync" }));
    const dialog = await screen.findByTestId("record-sync-dialog");
    await within(dialog).findByText("http://app.test/sync/7?token=t");
    expect(within(dialog).getByTestId("record-sync-qr")).toBeInTheDocument();
    expect(leave).not.toHaveBeenCalled();
  });

  it("clears the opening mark and says so when the link cannot be made", async () => {
    setWidth(390);
    let fail!: (error: Error) => void;
    mount({ fetchSyncLink: () => new Promise((_, reject) => (fail = reject)) });
    fireEvent.click(await screen.findByRole("button", { name: "Phone sync" }));
    expect(await screen.findByRole("button", { name: "Opening…" })).toBeDisabled();
    await act(async () => fail(new Error("no token")));
    expect(toast.error).toHaveBeenCalledWith("Couldn't create the sync link. Please try again.");
    expect(screen.getByRole("button", { name: "Phone sync" })).toBeEnabled();
    expect(leave).not.toHaveBeenCalled();
  });
});
