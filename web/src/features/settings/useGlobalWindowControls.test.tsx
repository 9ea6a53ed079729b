import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { toast } from "sonner";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import "@/i18n";
import { notifyShortcutConfigChanged, getDefaultShortcuts, unregisterShortcutScope } from "@/features/shortcuts";
import { OpacityProvider } from "@/features/window";
import { installFakeHost, type FakeCommandHandler, type FakeHost } from "@/platform/fakeHost";
import { useGlobalWindowControls } from "./useGlobalWindowControls";
import { resetWindowControlsState } from "./windowControlsStore";

let host: FakeHost | null = null;
beforeEach(() => {
  // jsdom reports no platform; the host's web view says Linux.
  vi.spyOn(navigator, "platform", "get").mockReturnValue("Linux x86_64");
});
afterEach(async () => {
  // Unmount while the fake host is still there, and let the layout's release finish.
  cleanup();
  await unregisterShortcutScope("global");
  host?.uninstall();
  host = null;
  resetWindowControlsState();
  window.localStorage.clear();
  vi.restoreAllMocks();
});

/** A host whose show/hide shortcut is ready once the page has configured one. */
function inHost(handlers: Record<string, FakeCommandHandler> = {}) {
  let recovery: unknown = null;
  host = installFakeHost({
    handlers: {
      configure_main_window_shortcut: ({ shortcut }) => void (recovery = shortcut),
      is_main_window_shortcut_ready: () => recovery !== null,
      set_window_content_protected: ({ enabled }) => ({ desired: enabled, effective: false, supported: false, reason: "apply_failed" }),
      ...handlers,
    },
  });
  return host;
}

const wrapper = ({ children }: { children: ReactNode }) => <OpacityProvider>{children}</OpacityProvider>;
const mount = () => renderHook(() => useGlobalWindowControls(), { wrapper });
const args = (cmd: string) => host!.callsOf(cmd).map((call) => call.args);

describe("window controls at start-up", () => {
  it("applies the stored protection wish, sets the recovery shortcut and registers the global shortcuts", async () => {
    window.localStorage.setItem("screenShareHiddenEnabled", "false");
    inHost();
    const { result } = mount();
    await waitFor(() => expect(args("configure_main_window_shortcut")).toEqual([{ shortcut: "Control+Alt+W" }]));
    expect(args("set_window_content_protected")).toEqual([{ enabled: false }]);
    await waitFor(() => expect(result.current.protectionStatus?.reason).toBe("apply_failed"));
    expect(result.current.clickThroughEnabled).toBe(false);
    const registered = args("plugin:global-shortcut|register").flatMap((a) => a.shortcuts as string[]);
    expect(registered.sort()).toEqual(["Control+3", "Control+4", "Control+5", "Control+6", "Control+7", "Control+8", "Control+Alt+1", "Control+Alt+2", "Control+Alt+H"]);
    // Nothing to restore: the icon stays as the process started.
    expect(args("set_window_skip_taskbar")).toEqual([]);
  });

  it("hides the icon again when the preference says so, after the recovery shortcut is in place", async () => {
    window.localStorage.setItem("skipTaskbarEnabled", "true");
    const fake = inHost();
    mount();
    await waitFor(() => expect(args("set_tray_visible")).toEqual([{ visible: false }]));
    const order = fake.calls.map((c) => c.cmd);
    expect(order.indexOf("configure_main_window_shortcut")).toBeLessThan(order.indexOf("set_window_skip_taskbar"));
    expect(args("set_window_skip_taskbar")).toEqual([{ enabled: true }]);
    expect(window.localStorage.getItem("skipTaskbarEnabled")).toBe("true");
  });

  it("keeps the icon and turns the preference off when the recovery shortcut cannot be had", async () => {
    const error = vi.spyOn(toast, "error");
    window.localStorage.setItem("skipTaskbarEnabled", "true");
    inHost({ configure_main_window_shortcut: () => { throw "HotKey already registered: Control+Alt+W"; } });
    mount();
    await waitFor(() => expect(window.localStorage.getItem("skipTaskbarEnabled")).toBe("false"));
    expect(args("set_window_skip_taskbar")).toEqual([]);
    expect(error).toHaveBeenCalledTimes(1);
  });

  it("a press of a global shortcut reaches its handler; a changed configuration is registered again", async () => {
    inHost();
    // The plugin's event subscription is made once per page; a fresh page here, for this fake host.
    vi.resetModules();
    const fresh = await import("./useGlobalWindowControls");
    const window_ = await import("@/features/window");
    const { unmount } = renderHook(() => fresh.useGlobalWindowControls(), {
      wrapper: ({ children }: { children: ReactNode }) => <window_.OpacityProvider>{children}</window_.OpacityProvider>,
    });
    await waitFor(() => expect(host!.isListening("global-shortcut")).toBe(true));
    await waitFor(() => expect(args("plugin:global-shortcut|register").length).toBe(9));
    act(() => void host!.deliver("global-shortcut", { shortcut: "Control+3", state: "Pressed" }));
    act(() => void host!.deliver("global-shortcut", { shortcut: "Control+3", state: "Released" }));
    await waitFor(() => expect(args("move_window_by")).toEqual([{ dx: 0, dy: -30 }]));

    act(() => notifyShortcutConfigChanged({ key: "moveUp", value: "Control+Alt+U", config: { ...getDefaultShortcuts("linux"), moveUp: "Control+Alt+U" } }));
    await waitFor(() => expect(args("plugin:global-shortcut|unregister")).toContainEqual({ shortcuts: ["Control+3"] }));
    expect(args("plugin:global-shortcut|register")).toContainEqual({ shortcuts: ["Control+Alt+U"] });
    unmount();
    await waitFor(() => expect(args("configure_main_window_shortcut").at(-1)).toEqual({ shortcut: null }));
  });

  it("releases everything when the layout goes away", async () => {
    inHost();
    const { unmount } = mount();
    await waitFor(() => expect(args("configure_main_window_shortcut")).toHaveLength(1));
    unmount();
    await waitFor(() => expect(args("configure_main_window_shortcut")).toEqual([{ shortcut: "Control+Alt+W" }, { shortcut: null }]));
  });

  it("does nothing in a browser", async () => {
    const { result } = mount();
    await act(async () => undefined);
    expect(result.current).toEqual({ clickThroughEnabled: false, protectionStatus: null, protectionPending: false, protectionError: null });
  });
});
