import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { MemoryRouter, useLocation } from "react-router-dom";
import { AxiosHeaders, type AxiosAdapter } from "axios";
import i18n from "@/i18n";
import { apiClient } from "@/api/client";
import { AUTH_TOKEN_PREFIX } from "@/config/buildSettings";
import { clearAuthSession, storeAuthToken } from "@/auth/tokenStore";
import { AuthProvider } from "@/features/auth";
import { STATIC_GROWTH_TIERS } from "@/features/pricing";
import { ChargePage } from "./ChargePage";
import { STRIPE_PENDING_CHECKOUT_KEY, type PendingCheckout } from "./pendingCheckout";

const toast = vi.hoisted(() => ({ error: vi.fn(), info: vi.fn(), success: vi.fn(), warning: vi.fn() }));
vi.mock("sonner", () => ({ toast }));

const originalAdapter = apiClient.defaults.adapter;
let userInfoCalls = 0;
function serve(userId: number) {
  userInfoCalls = 0;
  const adapter: AxiosAdapter = async (config) => {
    const url = String(config.url);
    if (url === "/user/info") userInfoCalls += 1;
    const replies: Record<string, unknown> = {
      "/user/info": { user_id: userId, user_name: "ada", is_member: false, remain_points: 5 },
      "/user/member_growth": {
        currency: "usd",
        tiers: STATIC_GROWTH_TIERS,
        current_tier: STATIC_GROWTH_TIERS[1],
        cumulative_amount_cents: 2000,
      },
    };
    return { data: replies[url] ?? {}, status: 200, statusText: "OK", headers: new AxiosHeaders(), config };
  };
  apiClient.defaults.adapter = adapter;
}

function Location() {
  const location = useLocation();
  return <output data-testid="location">{location.pathname + location.search}</output>;
}

function renderPage(entry = "/charge") {
  render(
    <QueryClientProvider client={new QueryClient()}>
      <MemoryRouter initialEntries={[entry]}>
        <AuthProvider>
          <ChargePage />
          <Location />
        </AuthProvider>
      </MemoryRouter>
    </QueryClientProvider>,
  );
}

const record = (fields: Partial<PendingCheckout> = {}): PendingCheckout => ({
  checkoutID: "cs_1",
  planName: "classic",
  planType: "points",
  startedAt: Date.now(),
  userID: 7,
  userSnapshot: { is_member: false, membership_expired_at: null, remain_points: 5 },
  ...fields,
});
const stored = () => localStorage.getItem(STRIPE_PENDING_CHECKOUT_KEY);

beforeEach(async () => {
  await i18n.changeLanguage("en");
  serve(7);
  await storeAuthToken(AUTH_TOKEN_PREFIX + "c".repeat(43));
});
afterEach(async () => {
  apiClient.defaults.adapter = originalAdapter;
  vi.unstubAllGlobals();
  vi.clearAllMocks();
  localStorage.clear();
  await clearAuthSession();
});

describe("charge page", () => {
  it("shows the cards with their prices, estimates and durations, and previews the selection", async () => {
    renderPage();
    const classic = screen.getByTestId("plan-card-classic");
    expect(classic).toHaveAttribute("aria-checked", "true");
    expect(within(classic).getByTestId("plan-unit-price")).toHaveTextContent("$0.223 per credit");
    expect(classic).toHaveTextContent("About 3–7 interviews");
    // An L2 account at $20 buying max ($99) reaches L4.
    fireEvent.keyDown(screen.getByTestId("plan-card-max"), { key: " " });
    await waitFor(() => expect(screen.getByTestId("plan-preview-tier")).toHaveTextContent("L2 Starter"));
    expect(screen.getByTestId("plan-preview-tier")).toHaveTextContent("L4 Navigator");
    expect(screen.getByTestId("plan-preview-by-request")).toHaveTextContent("Eye-contact tools · Custom desktop setup · Discreet headset");
    const marked = within(screen.getByTestId("plan-preview-tools"))
      .getAllByRole("listitem")
      .filter((item) => item.textContent!.endsWith("New"))
      .map((item) => item.textContent!.replace(/New$/, ""));
    expect(marked).toEqual(["Code verification", "Answer audio", "Automatic screenshots", "Image enhancement"]);

    fireEvent.mouseDown(screen.getByRole("tab", { name: "Pro passes" }));
    fireEvent.click(screen.getByRole("tab", { name: "Pro passes" }));
    await screen.findByTestId("plan-card-monthly");
    expect(within(screen.getByTestId("plan-card-monthly")).getByTestId("plan-duration")).toHaveTextContent("30 days");
    expect(within(screen.getByTestId("plan-card-halfday")).getByTestId("plan-duration")).toHaveTextContent("6 hours");
    expect(screen.getByTestId("plan-card-weekly")).toHaveAttribute("aria-checked", "true");
    // Rendering both tabs with their previews is slow on a loaded machine.
  }, 20_000);

  it("a cancelled return forgets the checkout and leaves the other query values", async () => {
    localStorage.setItem(STRIPE_PENDING_CHECKOUT_KEY, JSON.stringify(record()));
    renderPage("/charge?checkout=cancelled&x=1");
    await waitFor(() => expect(screen.getByTestId("location")).toHaveTextContent(/^\/charge\?x=1$/));
    expect(stored()).toBeNull();
    expect(screen.queryByTestId("pending-checkout-dialog")).toBeNull();
  });

  it("drops a checkout another user started once the signed-in user is known", async () => {
    localStorage.setItem(STRIPE_PENDING_CHECKOUT_KEY, JSON.stringify(record({ userID: 99 })));
    renderPage();
    await waitFor(() => expect(stored()).toBeNull());
    expect(screen.queryByTestId("pending-checkout-dialog")).toBeNull();
  });

  it("keeps the dialog while the payment processes, and closes it with a fresh account once paid", async () => {
    localStorage.setItem(STRIPE_PENDING_CHECKOUT_KEY, JSON.stringify(record()));
    const states = [{ paid: false, status: "processing" }, { paid: true, status: "complete" }];
    const fetchMock = vi.fn(async (_url: string) => new Response(JSON.stringify({ code: 0, ...states.shift() }), { status: 200 }));
    vi.stubGlobal("fetch", fetchMock);
    renderPage();
    const dialog = await screen.findByTestId("pending-checkout-dialog");
    expect(dialog).toHaveTextContent("Classic pack");
    await waitFor(() => expect(userInfoCalls).toBe(1));

    fireEvent.click(within(dialog).getByRole("button", { name: "I have paid, refresh" }));
    await waitFor(() => expect(toast.info).toHaveBeenCalledWith("Your payment is still processing. Check again in a moment."));
    expect(screen.getByTestId("pending-checkout-dialog")).toBeInTheDocument();
    expect(String(fetchMock.mock.calls[0]![0])).toMatch(/\/stripe\/checkout\/cs_1$/);

    fireEvent.click(within(dialog).getByRole("button", { name: "I have paid, refresh" }));
    await waitFor(() => expect(screen.queryByTestId("pending-checkout-dialog")).toBeNull());
    expect(stored()).toBeNull();
    await waitFor(() => expect(userInfoCalls).toBe(2));
  });

  it("follows another tab's checkout through the storage event", async () => {
    renderPage();
    await waitFor(() => expect(userInfoCalls).toBe(1));
    expect(screen.queryByTestId("pending-checkout-dialog")).toBeNull();
    localStorage.setItem(STRIPE_PENDING_CHECKOUT_KEY, JSON.stringify(record({ planType: "membership", planName: "weekly" })));
    act(() => void window.dispatchEvent(new StorageEvent("storage", { key: STRIPE_PENDING_CHECKOUT_KEY })));
    expect(await screen.findByTestId("pending-checkout-dialog")).toHaveTextContent("Week pass");
    await waitFor(() => expect(userInfoCalls).toBe(2));
    localStorage.removeItem(STRIPE_PENDING_CHECKOUT_KEY);
    act(() => void window.dispatchEvent(new StorageEvent("storage", { key: STRIPE_PENDING_CHECKOUT_KEY })));
    await waitFor(() => expect(screen.queryByTestId("pending-checkout-dialog")).toBeNull());
  });
});
