import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { AxiosHeaders, type AxiosAdapter } from "axios";
import { MemoryRouter } from "react-router-dom";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import i18next from "@/i18n";
import { apiClient } from "@/api/client";
import { clearAuthSession, storeAuthToken } from "@/auth/tokenStore";
import { AUTH_TOKEN_PREFIX } from "@/config/buildSettings";
import { AuthProvider } from "@/features/auth";
import { OpacityProvider } from "@/features/window";
import { AppThemeProvider } from "@/styles/theme";
import { SidebarUserMenu } from "./SidebarUserMenu";

globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};

const en = (key: string) => i18next.getFixedT("en")(key);
const originalAdapter = apiClient.defaults.adapter;

beforeEach(async () => {
  await i18next.changeLanguage("en");
  await clearAuthSession();
  const adapter: AxiosAdapter = async (config) => ({
    data: { user_id: 1, user_name: "Ada" },
    status: 200,
    statusText: "OK",
    headers: new AxiosHeaders(),
    config,
  });
  apiClient.defaults.adapter = adapter;
});
afterEach(async () => {
  apiClient.defaults.adapter = originalAdapter;
  await clearAuthSession();
  vi.restoreAllMocks();
});

function renderMenu(collapsed = false) {
  return render(
    <QueryClientProvider client={new QueryClient()}>
      <AppThemeProvider>
        <OpacityProvider>
          <MemoryRouter>
            <AuthProvider>
              <SidebarUserMenu collapsed={collapsed} />
            </AuthProvider>
          </MemoryRouter>
        </OpacityProvider>
      </AppThemeProvider>
    </QueryClientProvider>,
  );
}

const row = () => within(screen.getByTestId("sidebar-user-menu"));

describe("sidebar button row", () => {
  it("signed out: support and settings in two columns, one column when collapsed", () => {
    const { unmount } = renderMenu();
    expect(row().getAllByRole("button").map((b) => b.getAttribute("aria-label"))).toEqual([
      en("home.contactSupport.button"),
      en("window.settings"),
    ]);
    expect(screen.getByTestId("sidebar-user-menu")).toHaveClass("grid-cols-2");
    unmount();
    renderMenu(true);
    expect(screen.getByTestId("sidebar-user-menu")).toHaveClass("grid-cols-1");
  });

  it("opens the settings and the contact-support dialogs", async () => {
    renderMenu();
    fireEvent.click(row().getByRole("button", { name: en("window.settings") }));
    expect(await screen.findByRole("dialog", { name: en("window.settings") })).toBeInTheDocument();
    fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" });
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    fireEvent.click(row().getByRole("button", { name: en("home.contactSupport.button") }));
    expect(await screen.findByRole("dialog", { name: en("home.contactSupport.title") })).toBeInTheDocument();
  });

  it("signed in: sign-out comes first and asks before it signs out", async () => {
    await storeAuthToken(AUTH_TOKEN_PREFIX + "a".repeat(43));
    const fetchMock = vi.spyOn(globalThis, "fetch").mockResolvedValue(new Response("{}", { status: 200 }));
    renderMenu();
    const signOut = await row().findByRole("button", { name: en("buttons.logout") });
    expect(screen.getByTestId("sidebar-user-menu")).toHaveClass("grid-cols-3");

    fireEvent.click(signOut);
    const confirm = await screen.findByRole("alertdialog", { name: en("dialog.logoutTitle") });
    fireEvent.click(within(confirm).getByRole("button", { name: en("dialog.cancel") }));
    await waitFor(() => expect(screen.queryByRole("alertdialog")).toBeNull());
    expect(fetchMock).not.toHaveBeenCalled();

    fireEvent.click(signOut);
    fireEvent.click(within(await screen.findByRole("alertdialog")).getByRole("button", { name: en("dialog.confirm") }));
    await waitFor(() => expect(fetchMock).toHaveBeenCalledWith(expect.stringMatching(/\/auth\/logout$/), expect.anything()));
  });
});
