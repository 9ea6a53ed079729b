import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { MemoryRouter } from "react-router-dom";
import { toast } from "sonner";
import { afterEach, describe, expect, it, vi } from "vitest";
import i18next from "@/i18n";
import { OpacityProvider } from "@/features/window";
import { installFakeHost, type FakeCommandHandler, type FakeHost } from "@/platform/fakeHost";
import { AppThemeProvider } from "@/styles/theme";
import { SettingsDialog } from "./SettingsDialog";
import { resetWindowControlsState, setProtectionState } from "./windowControlsStore";

// The slider and switch measure themselves; jsdom has no layout to observe.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};

let host: FakeHost | null = null;
afterEach(() => {
  host?.uninstall();
  host = null;
  resetWindowControlsState();
  window.localStorage.clear();
  vi.restoreAllMocks();
});

function inHost(handlers: Record<string, FakeCommandHandler> = {}) {
  host = installFakeHost({
    handlers: { get_window_is_always_on_top: () => false, is_main_window_shortcut_ready: () => true, ...handlers },
  });
  return host;
}

function renderDialog(path = "/home") {
  return render(
    <AppThemeProvider>
      <OpacityProvider>
        <MemoryRouter initialEntries={[path]}>
          <SettingsDialog open onOpenChange={() => undefined} />
        </MemoryRouter>
      </OpacityProvider>
    </AppThemeProvider>,
  );
}

const en = (key: string, options?: Record<string, unknown>) => i18next.getFixedT("en")(key, options);
const rowStatus = (action: string) =>
  document.querySelector(`[data-action="${action}"] [data-status]`)?.getAttribute("data-status") ?? null;
const capture = (action: string, init: KeyboardEventInit) => fireEvent.keyDown(document.getElementById(`shortcut-${action}`)!, init);

describe("settings in a browser", () => {
  it("offers language, appearance, font size and shortcuts only; desktop actions say so", async () => {
    await i18next.changeLanguage("en");
    renderDialog();
    const dialog = screen.getByRole("dialog", { name: en("window.settings") });
    for (const key of ["common.language", "window.appearance", "window.copilotContentFontSize", "shortcuts.title"]) {
      expect(within(dialog).getByText(en(key))).toBeInTheDocument();
    }
    // The window rows are absent: no switch at all, one slider (the font size).
    expect(within(dialog).queryAllByRole("switch")).toEqual([]);
    expect(within(dialog).getAllByRole("slider")).toHaveLength(1);
    for (const key of ["window.transparency", "window.ttsSpeed", "window.autoScreenshotInterval", "window.currentVersion"]) {
      expect(within(dialog).queryByText(en(key), { exact: false })).toBeNull();
    }
    expect(rowStatus("alwaysOnTop")).toBe("shortcuts.status.desktopOnly");
    expect(rowStatus("screenshot")).toBe("shortcuts.status.desktopOnly");
    expect(rowStatus("pauseResume")).toBe("shortcuts.status.interviewPageOnly");
  });

  it("shows the default word only at 14 px and stores the slider's value", async () => {
    await i18next.changeLanguage("en");
    renderDialog();
    const slider = screen.getByRole("slider", { name: en("window.copilotContentFontSize") });
    expect(screen.getByText(`14px ${en("window.copilotContentFontSizeDefault")}`)).toBeInTheDocument();
    fireEvent.keyDown(slider, { key: "ArrowRight" });
    expect(screen.getByText("15px")).toBeInTheDocument();
    expect(window.localStorage.getItem("copilotContentFontSizePx")).toBe("15");
  });

  it("switches the theme", async () => {
    renderDialog();
    fireEvent.click(screen.getByRole("radio", { name: en("window.darkTheme") }));
    await waitFor(() => expect(document.documentElement).toHaveClass("dark"));
    expect(window.localStorage.getItem("app_theme")).toBe("dark");
  });
});

describe("settings in the desktop host", () => {
  it("shows every window row, the nearly-transparent word at 10 % and the version", async () => {
    window.localStorage.setItem("app_opacity_percent_v2", "10");
    inHost();
    renderDialog();
    expect(await screen.findByText(`${en("window.currentVersion")} v1.2.9`)).toBeInTheDocument();
    expect(screen.getByText(`10% · ${en("window.opacityNearTransparent")}`)).toBeInTheDocument();
    for (const key of ["window.alwaysOnTop", "window.screenShareHidden", "window.hideTaskbar"]) {
      expect(screen.getByRole("switch", { name: en(key) })).toBeInTheDocument();
    }
    expect(screen.getByText(en("window.recoveryShortcutHint", { shortcut: "Control+Alt+W" }))).toBeInTheDocument();
    expect(screen.getByText("1.0x")).toBeInTheDocument();
    expect(screen.getByText("30s")).toBeInTheDocument();
  });

  it("always on top: disabled until the window answers, and again after a failed change", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const fake = inHost({ set_window_always_on_top: () => { throw "window is gone"; } });
    renderDialog();
    const toggle = screen.getByRole("switch", { name: en("window.alwaysOnTop") });
    expect(toggle).toBeDisabled();
    await waitFor(() => expect(toggle).toBeEnabled());
    fireEvent.click(toggle);
    expect(await screen.findByRole("alert")).toHaveTextContent("window is gone");
    expect(toggle).toBeDisabled();
    expect(toggle).not.toBeChecked();
    expect(fake.callsOf("set_window_always_on_top")).toEqual([{ cmd: "set_window_always_on_top", args: { enabled: true } }]);
  });

  it("an unreadable window state keeps the switch disabled and shows the error", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    inHost({ get_window_is_always_on_top: () => { throw "no window"; } });
    renderDialog();
    expect(await screen.findByRole("alert")).toHaveTextContent("no window");
    expect(screen.getByRole("switch", { name: en("window.alwaysOnTop") })).toBeDisabled();
  });

  it("screen-share hiding that the system cannot do is explained and cannot be switched", async () => {
    inHost();
    act(() =>
      setProtectionState({
        status: { desired: true, effective: false, supported: false, reason: "apply_failed" },
        isPending: false,
        error: null,
        setEnabled: async () => ({ desired: true, effective: false, supported: false, reason: "apply_failed" }),
      }),
    );
    renderDialog();
    const toggle = screen.getByRole("switch", { name: en("window.screenShareHidden") });
    expect(toggle).toBeDisabled();
    expect(toggle).not.toBeChecked();
    expect(screen.getByText(en("window.screenShareHiddenUnsupportedDescription"))).toBeInTheDocument();
  });

  it("hiding the taskbar icon without a working show/hide shortcut is refused", async () => {
    const error = vi.spyOn(toast, "error");
    const fake = inHost({ is_main_window_shortcut_ready: () => false });
    renderDialog();
    const toggle = screen.getByRole("switch", { name: en("window.hideTaskbar") });
    fireEvent.click(toggle);
    await waitFor(() => expect(error).toHaveBeenCalledWith(en("window.recoveryShortcutUnavailable")));
    expect(toggle).not.toBeChecked();
    expect(fake.callsOf("set_window_skip_taskbar")).toEqual([]);
  });

  it("a status icon that cannot be hidden leaves the switch off and says why", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    inHost({ set_tray_visible: () => { throw "no status area"; } });
    renderDialog();
    const toggle = screen.getByRole("switch", { name: en("window.hideTaskbar") });
    fireEvent.click(toggle);
    expect(await screen.findByRole("alert")).toHaveTextContent(en("window.hideTaskbarFailed", { error: "no status area" }));
    expect(toggle).not.toBeChecked();
    expect(window.localStorage.getItem("skipTaskbarEnabled")).toBe("false");
  });
});

describe("shortcut capture", () => {
  it("takes a combination, saves and announces it; a modifier alone or a bare Tab is not captured", async () => {
    inHost();
    const changes: unknown[] = [];
    const listener = (e: Event) => changes.push((e as CustomEvent).detail);
    window.addEventListener("shortcut-config-changed", listener);
    renderDialog();
    capture("moveUp", { key: "Control", ctrlKey: true });
    capture("moveUp", { key: "Tab" });
    expect(changes).toEqual([]);
    capture("moveUp", { key: "u", ctrlKey: true, altKey: true });
    window.removeEventListener("shortcut-config-changed", listener);

    expect(document.getElementById("shortcut-moveUp")).toHaveValue("Control+Alt+U");
    expect(JSON.parse(window.localStorage.getItem("shortcutConfig")!)).toMatchObject({ moveUp: "Control+Alt+U", __version: 2 });
    expect(changes).toEqual([expect.objectContaining({ key: "moveUp", value: "Control+Alt+U", oldValue: "Control+3" })]);
  });

  it("while the taskbar icon is hidden, refuses to touch the show/hide shortcut or reset", async () => {
    const error = vi.spyOn(toast, "error");
    window.localStorage.setItem("skipTaskbarEnabled", "true");
    inHost();
    renderDialog();
    capture("toggleMainWindow", { key: "x", ctrlKey: true, altKey: true });
    capture("moveDown", { key: "w", ctrlKey: true, altKey: true });
    fireEvent.click(screen.getByRole("button", { name: en("shortcuts.resetToDefault") }));
    expect(error).toHaveBeenCalledTimes(3);
    expect(error).toHaveBeenCalledWith(en("window.showIconsBeforeChangingRecovery"));
    expect(document.getElementById("shortcut-toggleMainWindow")).toHaveValue("Control+Alt+W");
    expect(document.getElementById("shortcut-moveDown")).toHaveValue("Control+4");
  });

  it("flags both sides of a collision in red", async () => {
    inHost();
    renderDialog();
    capture("moveUp", { key: "4", ctrlKey: true });
    expect(rowStatus("moveUp")).toBe("shortcuts.duplicate");
    expect(rowStatus("moveDown")).toBe("shortcuts.duplicate");
    expect(document.getElementById("shortcut-moveDown")).toHaveAttribute("aria-invalid", "true");
  });
});
