// Each typed host call must reach the host under the command name and with
// the argument keys the host reads (camelCase, case-sensitive); every command
// of the application's own has one, and none names a command the host does not grant.
import { afterEach, describe, expect, it } from "vitest";
import * as app from "./app";
import * as audio from "./audio";
import * as auth from "./auth";
import { APP_COMMANDS, PLUGIN_COMMANDS, installFakeHost, type FakeHost } from "./fakeHost";
import { GRANTED_ONLY_COMMANDS } from "./hostCommands";
import * as permissions from "./permissions";
import * as screenshot from "./screenshot";
import * as shortcuts from "./shortcuts";
import * as windowCalls from "./window";

let host: FakeHost | null = null;

afterEach(() => {
  host?.uninstall();
  host = null;
});

type Row = [label: string, call: () => Promise<unknown>, cmd: string, args: Record<string, unknown>];

const ROWS: Row[] = [
  ["moveWindowBy", () => windowCalls.moveWindowBy(0, -30), "move_window_by", { dx: 0, dy: -30 }],
  ["setDockIconVisible", () => windowCalls.setDockIconVisible(false), "set_dock_icon_visible", { visible: false }],
  ["setWindowSkipTaskbar", () => windowCalls.setWindowSkipTaskbar(true), "set_window_skip_taskbar", { enabled: true }],
  ["setTrayVisible", () => windowCalls.setTrayVisible(true), "set_tray_visible", { visible: true }],
  ["setWindowAlwaysOnTop", () => windowCalls.setWindowAlwaysOnTop(true), "set_window_always_on_top", { enabled: true }],
  ["getWindowIsAlwaysOnTop", () => windowCalls.getWindowIsAlwaysOnTop(), "get_window_is_always_on_top", {}],
  [
    "setWindowIgnoreCursorEvents",
    () => windowCalls.setWindowIgnoreCursorEvents(false),
    "set_window_ignore_cursor_events",
    { enabled: false },
  ],
  [
    "setWindowContentProtected",
    () => windowCalls.setWindowContentProtected(true),
    "set_window_content_protected",
    { enabled: true },
  ],
  [
    "getWindowContentProtectionStatus",
    () => windowCalls.getWindowContentProtectionStatus(),
    "get_window_content_protection_status",
    {},
  ],
  ["startDragging", () => windowCalls.startDragging(), "plugin:window|start_dragging", {}],
  ["isMaximized", () => windowCalls.isMaximized(), "plugin:window|is_maximized", {}],
  ["setNativeWindowTheme", () => windowCalls.setNativeWindowTheme("light"), "plugin:window|set_theme", { theme: "light" }],
  [
    "startAudioCapture",
    () => audio.startAudioCapture({ source: "microphone", includeSelfAudio: false, deviceId: null, captureId: "c1" }),
    "start_audio_capture",
    { source: "microphone", includeSelfAudio: false, deviceId: null, captureId: "c1" },
  ],
  [
    "stopAudioCapture",
    () => audio.stopAudioCapture({ source: "system", captureId: "c1" }),
    "stop_audio_capture",
    { source: "system", captureId: "c1" },
  ],
  ["startSystemAudioCapture", () => audio.startSystemAudioCapture(), "start_system_audio_capture", {}],
  ["stopSystemAudioCapture", () => audio.stopSystemAudioCapture(), "stop_system_audio_capture", {}],
  ["getAudioCapabilityStatus", () => audio.getAudioCapabilityStatus(), "get_audio_capability_status", {}],
  ["isSystemAudioCaptureSupported", () => audio.isSystemAudioCaptureSupported(), "is_system_audio_capture_supported", {}],
  ["listAudioDevices", () => audio.listAudioDevices(), "list_audio_devices", {}],
  ["captureFullscreen", () => screenshot.captureFullscreen(), "capture_fullscreen", {}],
  [
    "captureRegion",
    () => screenshot.captureRegion({ x1: 10, y1: 20, x2: 300, y2: 400 }),
    "capture_region",
    { x1: 10, y1: 20, x2: 300, y2: 400 },
  ],
  [
    "startAutoScreenshotCapture",
    () => screenshot.startAutoScreenshotCapture(30),
    "start_auto_screenshot_capture",
    { intervalSeconds: 30 },
  ],
  ["stopAutoScreenshotCapture", () => screenshot.stopAutoScreenshotCapture(), "stop_auto_screenshot_capture", {}],
  ["startTripleClickMonitoring", () => screenshot.startTripleClickMonitoring(), "start_triple_click_monitoring", {}],
  ["stopTripleClickMonitoring", () => screenshot.stopTripleClickMonitoring(), "stop_triple_click_monitoring", {}],
  [
    "getTripleClickMonitoringStatus",
    () => screenshot.getTripleClickMonitoringStatus(),
    "get_triple_click_monitoring_status",
    {},
  ],
  ["isMainWindowShortcutReady", () => shortcuts.isMainWindowShortcutReady(), "is_main_window_shortcut_ready", {}],
  [
    "configureMainWindowShortcut (release)",
    () => shortcuts.configureMainWindowShortcut(null),
    "configure_main_window_shortcut",
    { shortcut: null },
  ],
  [
    "registerGlobalShortcuts",
    () => shortcuts.registerGlobalShortcuts(["CommandOrControl+K"]),
    "plugin:global-shortcut|register",
    { shortcuts: ["CommandOrControl+K"] },
  ],
  [
    "unregisterGlobalShortcuts",
    () => shortcuts.unregisterGlobalShortcuts(["CommandOrControl+K"]),
    "plugin:global-shortcut|unregister",
    { shortcuts: ["CommandOrControl+K"] },
  ],
  [
    "isGlobalShortcutRegistered",
    () => shortcuts.isGlobalShortcutRegistered("CommandOrControl+K"),
    "plugin:global-shortcut|is_registered",
    { shortcut: "CommandOrControl+K" },
  ],
  ["readAuthToken", () => auth.readAuthToken(), "read_auth_token", {}],
  ["storeAuthToken", () => auth.storeAuthToken("t"), "store_auth_token", { token: "t" }],
  ["clearAuthToken", () => auth.clearAuthToken(), "clear_auth_token", {}],
  ["getAppVersion", () => app.getAppVersion(), "plugin:app|version", {}],
  ["getAppName", () => app.getAppName(), "plugin:app|name", {}],
  ["getAppIdentifier", () => app.getAppIdentifier(), "plugin:app|identifier", {}],
  ["openUrl", () => app.openUrl("mailto:help@example.com"), "plugin:opener|open_url", { url: "mailto:help@example.com" }],
  [
    "openExternalUrl",
    () => app.openExternalUrl("https://example.com/sign-in"),
    "open_external_url",
    { url: "https://example.com/sign-in" },
  ],
  ["restartApp", () => app.restartApp(), "plugin:process|restart", {}],
  [
    "checkForUpdate",
    () => app.checkForUpdate({ timeout: 15000, headers: { "Cache-Control": "no-cache" } }),
    "plugin:updater|check",
    { timeout: 15000, headers: { "Cache-Control": "no-cache" } },
  ],
  ["downloadUpdate", () => app.downloadUpdate({ rid: 7 }), "plugin:updater|download", { rid: 7 }],
  ["installUpdate", () => app.installUpdate({ rid: 7 }), "plugin:updater|install", { rid: 7 }],
  [
    "downloadAndInstallUpdate",
    () => app.downloadAndInstallUpdate({ rid: 7, timeout: 120000 }),
    "plugin:updater|download_and_install",
    { rid: 7, timeout: 120000 },
  ],
  ["closeUpdate", () => app.closeUpdate(7), "plugin:resources|close", { rid: 7 }],
  ["getWindowsPreflightStatus", () => permissions.getWindowsPreflightStatus(), "get_windows_preflight_status", {}],
  ...permissions.SYSTEM_PERMISSIONS.flatMap((kind): Row[] => [
    [
      `checkPermission ${kind}`,
      () => permissions.checkPermission(kind),
      `plugin:macos-permissions|check_${kind}_permission`,
      {},
    ],
    [
      `requestPermission ${kind}`,
      () => permissions.requestPermission(kind),
      `plugin:macos-permissions|request_${kind}_permission`,
      {},
    ],
  ]),
];

// Reached through listen and emit, which the bridge's own tests cover.
const EVENT_COMMANDS = ["plugin:event|listen", "plugin:event|unlisten", "plugin:event|emit"];

describe("typed host calls", () => {
  it.each(ROWS)("%s sends %s with the host's argument keys", async (_label, call, cmd, args) => {
    // Commands granted but not yet answered by this host still have to arrive intact.
    host = installFakeHost(GRANTED_ONLY_COMMANDS.includes(cmd) ? { handlers: { [cmd]: () => null } } : {});
    await call();
    expect(host.calls).toEqual([{ cmd, args }]);
  });

  it("cover every command of the application and only granted commands", () => {
    const typed = new Set([...ROWS.map((row) => row[2]), ...EVENT_COMMANDS]);
    const granted = new Set([...APP_COMMANDS, ...PLUGIN_COMMANDS, ...GRANTED_ONLY_COMMANDS]);
    expect(APP_COMMANDS.filter((cmd) => !typed.has(cmd))).toEqual([]);
    expect([...typed].filter((cmd) => !granted.has(cmd))).toEqual([]);
  });

  it.each([
    ["an empty keychain", () => auth.readAuthToken(), "read_auth_token", null, null],
    ["a stored token", () => auth.readAuthToken(), "read_auth_token", "tok", "tok"],
    ["no newer version", () => app.checkForUpdate(), "plugin:updater|check", null, null],
    [
      "a non-boolean shortcut answer",
      () => shortcuts.isGlobalShortcutRegistered("F9"),
      "plugin:global-shortcut|is_registered",
      "yes",
      false,
    ],
    [
      "a non-boolean permission answer",
      () => permissions.checkPermission("microphone"),
      "plugin:macos-permissions|check_microphone_permission",
      1,
      false,
    ],
  ])("turn %s into a typed value", async (_case, call, cmd, answer, expected) => {
    host = installFakeHost({ handlers: { [cmd]: () => answer } });
    await expect(call()).resolves.toEqual(expected);
  });

});
