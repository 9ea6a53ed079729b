// The browser-test fixture must behave like the real host towards the
// page's bridge module; run it in jsdom and drive it through that module.
import { readFileSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { beforeAll, describe, expect, it, vi } from "vitest";
import { invoke, isDesktopShell, listen } from "./host";
import { APP_COMMANDS, GRANTED_ONLY_COMMANDS, HOST_COMMAND_LIST, PLUGIN_COMMANDS } from "./hostCommands";

interface FakeControl {
  calls: { cmd: string; args: unknown }[];
  callsOf(cmd: string): unknown[];
  deliver(event: string, payload?: unknown): boolean;
  setResult(cmd: string, value: unknown): void;
  setError(cmd: string, text: string): void;
  storedToken: string | null;
  hostCommands: unknown;
  reset(): void;
}

let control: FakeControl;

beforeAll(() => {
  (window as unknown as Record<string, unknown>).__BREVANTO_FAKE_OPTIONS__ = {
    results: { get_window_is_always_on_top: true },
    storedToken: "kept",
  };
  const source = readFileSync(
    resolve(dirname(fileURLToPath(import.meta.url)), "../../e2e/fixtures/fake-host.js"),
    "utf8",
  );
  new Function(source)();
  control = (window as unknown as { __BREVANTO_FAKE__: FakeControl }).__BREVANTO_FAKE__;
});

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("fake-host.js", () => {
  it("answers commands, preset results and the keychain like the host", async () => {
    expect(isDesktopShell()).toBe(true);
    await expect(invoke("get_window_is_always_on_top")).resolves.toBe(true);
    await expect(invoke("read_auth_token")).resolves.toBe("kept");
    await invoke("store_auth_token", { token: "next" });
    expect(control.storedToken).toBe("next");
    await expect(invoke("plugin:process|exit")).rejects.toBe("Command plugin:process|exit not allowed by ACL");
    control.setError("capture_fullscreen", "Screen capture failed");
    await expect(invoke("capture_fullscreen")).rejects.toBe("Screen capture failed");
  });

  // The fixture is a plain script and cannot import the list; it carries a copy that must match
  // (native/build/brevanto_host_commands --write writes both).
  it("grants and answers exactly the host's command list", async () => {
    expect(control.hostCommands).toEqual(HOST_COMMAND_LIST);
    const outcome = (cmd: string) => invoke(cmd).then(() => "answered", (error: unknown) => String(error));
    for (const cmd of [...APP_COMMANDS, ...PLUGIN_COMMANDS]) {
      expect(await outcome(cmd), cmd).not.toMatch(/not allowed by ACL|not found/);
    }
    for (const cmd of GRANTED_ONLY_COMMANDS) expect(await outcome(cmd)).toBe(`Command ${cmd} not found`);
    control.reset();
  });

  it("delivers events only while the page listens", async () => {
    const handler = vi.fn();
    const stop = await listen("screenshot-captured", handler);
    expect(control.deliver("screenshot-captured", { id: 1 })).toBe(true);
    expect(handler).toHaveBeenCalledWith({ id: 1 });
    stop();
    await flush();
    expect(control.deliver("screenshot-captured", { id: 2 })).toBe(false);
    expect(control.callsOf("plugin:event|unlisten")).toHaveLength(1);
  });
});
