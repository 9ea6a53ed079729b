import { act, render } from "@testing-library/react";
import { Provider as JotaiProvider, createStore } from "jotai";
import { RouterProvider, createMemoryRouter } from "react-router-dom";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const auth = { isAuthenticated: true, isLoading: false, requestLogin: vi.fn() };
let desktop = false;
vi.mock("@/features/auth", () => ({ useAuth: () => auth }));
vi.mock("@/platform/host", async (original) => ({
  ...(await original<typeof import("@/platform/host")>()),
  isDesktopShell: () => desktop,
}));

const { startInterviewModal, useStartInterviewModal } = await import("./useStartInterviewModal");

const originalMatchMedia = window.matchMedia;
function setWidth(width: number) {
  window.matchMedia = (query: string) => {
    const max = /max-width:\s*(\d+)px/.exec(query);
    return { matches: max ? width <= Number(max[1]) : false, media: query } as MediaQueryList;
  };
}

let opener: ReturnType<typeof useStartInterviewModal> | null = null;
function Opener() {
  opener = useStartInterviewModal();
  return null;
}

function mount(entry = "/home") {
  const store = createStore();
  const router = createMemoryRouter([{ path: "*", element: <Opener /> }], {
    initialEntries: [entry],
    future: { v7_relativeSplatPath: true },
  });
  render(
    <JotaiProvider store={store}>
      <RouterProvider router={router} future={{ v7_startTransition: true }} />
    </JotaiProvider>,
  );
  const location = () => router.state.location;
  return { store, location };
}

beforeEach(() => {
  auth.isAuthenticated = true;
  auth.requestLogin.mockReset();
  desktop = false;
});

afterEach(() => {
  window.matchMedia = originalMatchMedia;
  opener = null;
});

describe("useStartInterviewModal", () => {
  it("only asks a signed-out user to sign in", () => {
    auth.isAuthenticated = false;
    setWidth(1280);
    const { location } = mount();
    act(() => opener!.open());
    expect(auth.requestLogin).toHaveBeenCalledOnce();
    expect(location()).toMatchObject({ pathname: "/home", state: null });
  });

  it.each([
    { name: "without a resume", entry: "/home", options: {}, search: "?hideBottomTab=true" },
    { name: "with resume 12", entry: "/home", options: { resumeId: 12 }, search: "?hideBottomTab=true&resumeId=12" },
    { name: "from the account page", entry: "/me?from=me&x=1", options: {}, search: "?hideBottomTab=true&from=me" },
  ])("sends a 767 px browser to the start page $name", ({ entry, options, search }) => {
    setWidth(767);
    const { location, store } = mount(entry);
    act(() => opener!.open(options));
    expect(location()).toMatchObject({ pathname: "/interview/start", search });
    expect(store.get(startInterviewModal.propsAtom)).toEqual(options);
  });

  it.each([
    ["a 768 px browser", 768, false],
    ["the desktop host at 390 px", 390, true],
  ])("opens the dialog over the page in %s, and closes it again", (_, width, inHost) => {
    setWidth(width);
    desktop = inHost;
    const { location, store } = mount("/copilot?tab=written");
    act(() => opener!.open({ resumeId: 3 }));
    expect(location()).toMatchObject({ pathname: "/copilot", state: { modal: "/start-interview" } });
    expect(store.get(startInterviewModal.propsAtom)).toEqual({ resumeId: 3 });
    act(() => opener!.close());
    expect(location().state).toMatchObject({ modal: "" });
  });
});
