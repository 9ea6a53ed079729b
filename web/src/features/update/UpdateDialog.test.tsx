import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { toast } from "sonner";
import { installFakeHost, type FakeHost } from "@/platform/fakeHost";
import { AppUpdater } from "./AppUpdater";
import { installFailedText, UPDATE_TEXTS } from "./updateTexts";

const CHECK = "plugin:updater|check";
const INSTALL = "plugin:updater|download_and_install";
const CLOSE = "plugin:resources|close";
const RESTART = "plugin:process|restart";
const EVENT = "updater-download";

let host: FakeHost | null = null;

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  host?.uninstall();
  host = null;
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const update = (body: string | null = "Faster start.\n<b>Fixes</b>") => ({ rid: 4, currentVersion: "1.2.9", version: "1.3.0", body });

async function flush() {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(0);
  });
}

async function openDialog(body?: string | null) {
  host = installFakeHost({ handlers: { [CHECK]: () => update(body) } });
  const view = render(<AppUpdater />);
  await act(async () => {
    await vi.advanceTimersByTimeAsync(3000);
  });
  return view;
}

describe("the update dialog", () => {
  it("checks once, 3 s after start, with a time-out and no caching, and shows the notes as text", async () => {
    host = installFakeHost({ handlers: { [CHECK]: () => update() } });
    render(<AppUpdater />);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(2999);
    });
    expect(host.callsOf(CHECK)).toHaveLength(0);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1);
    });
    expect(host.callsOf(CHECK)).toEqual([{ cmd: CHECK, args: { timeout: 15000, headers: { "Cache-Control": "no-cache" } } }]);
    expect(screen.getByText(UPDATE_TEXTS.titleAvailable)).toBeTruthy();
    expect(screen.getByText("v1.3.0")).toBeTruthy();
    const notes = screen.getByTestId("update-notes");
    expect(notes.textContent).toBe("Faster start.\n<b>Fixes</b>");
    expect(notes.querySelector("b")).toBeNull();
  });

  it("shows the placeholder for empty notes", async () => {
    await openDialog("");
    expect(screen.getByTestId("update-notes").textContent).toBe(UPDATE_TEXTS.noNotes);
  });

  it("makes no check when the page goes within 3 s, nor in a browser", async () => {
    host = installFakeHost({ handlers: { [CHECK]: () => update() } });
    const view = render(<AppUpdater />);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(2000);
    });
    view.unmount();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(5000);
    });
    expect(host.callsOf(CHECK)).toHaveLength(0);
    host.uninstall();
    host = null;

    render(<AppUpdater />);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(5000);
    });
    expect(screen.queryByTestId("update-dialog")).toBeNull();
  });

  it("releases the handle when the page goes after an update was found", async () => {
    const view = await openDialog();
    view.unmount();
    await flush();
    expect(host!.callsOf(CLOSE)).toEqual([{ cmd: CLOSE, args: { rid: 4 } }]);
  });

  it("stays open on Escape and on clicks outside", async () => {
    await openDialog();
    fireEvent.keyDown(screen.getByTestId("update-dialog"), { key: "Escape" });
    fireEvent.pointerDown(document.body);
    await flush();
    expect(screen.getByTestId("update-dialog")).toBeTruthy();
    expect(screen.queryByText(UPDATE_TEXTS.later)).toBeNull();
  });

  it("downloads with progress, installs, tells the user and restarts", async () => {
    await openDialog();
    let finish!: () => void;
    host!.setHandler(INSTALL, (args) => {
      expect(args).toEqual({ rid: 4, timeout: 120000 });
      host!.deliver(EVENT, { rid: 4, event: "Started", data: { contentLength: 2_000_000 } });
      host!.deliver(EVENT, { rid: 4, event: "Progress", data: { chunkLength: 1_000_000 } });
      host!.deliver(EVENT, { rid: 9, event: "Progress", data: { chunkLength: 1_000_000 } });
      return new Promise<null>((resolve) => (finish = () => resolve(null)));
    });
    const success = vi.spyOn(toast, "success");
    fireEvent.click(screen.getByText(UPDATE_TEXTS.updateNow));
    await flush();
    expect(screen.getByText(UPDATE_TEXTS.titleUpdating)).toBeTruthy();
    expect(screen.getByText(UPDATE_TEXTS.restartsAutomatically)).toBeTruthy();
    expect(screen.getByTestId("update-progress").textContent).toBe("977 KB / 1953 KB (50%)");
    await act(async () => {
      finish();
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(host!.callsOf(INSTALL)).toHaveLength(1);
    expect(success).toHaveBeenCalledWith(UPDATE_TEXTS.installedToast);
    expect(host!.callsOf(RESTART)).toHaveLength(1);
  });

  it("after a failed install shows the error, lets the user retry or go on with Later", async () => {
    await openDialog();
    host!.setHandler(INSTALL, () => {
      throw "The update's signature does not match the downloaded package";
    });
    fireEvent.click(screen.getByText(UPDATE_TEXTS.updateNow));
    await flush();
    expect(screen.getByTestId("update-error").textContent).toContain(installFailedText());
    expect(screen.getByTestId("update-error-detail").textContent).toBe(
      "The update's signature does not match the downloaded package",
    );
    expect(host!.callsOf(RESTART)).toHaveLength(0);
    expect((screen.getByText(UPDATE_TEXTS.updateNow) as HTMLButtonElement).disabled).toBe(false);
    fireEvent.click(screen.getByText(UPDATE_TEXTS.later));
    await flush();
    expect(screen.queryByTestId("update-dialog")).toBeNull();
    expect(host!.callsOf(CLOSE)).toEqual([{ cmd: CLOSE, args: { rid: 4 } }]);
  });

  it("when the restart fails, asks the user to reopen and offers Restart now", async () => {
    await openDialog();
    host!.setHandler(INSTALL, () => null);
    host!.setHandler(RESTART, () => {
      throw "restart failed";
    });
    fireEvent.click(screen.getByText(UPDATE_TEXTS.updateNow));
    await flush();
    expect(screen.getByTestId("update-error").textContent).toBe(UPDATE_TEXTS.restartFailed);
    fireEvent.click(screen.getByText(UPDATE_TEXTS.restartNow));
    await flush();
    expect(host!.callsOf(RESTART)).toHaveLength(2);
    expect(host!.callsOf(INSTALL)).toHaveLength(1);
    expect(screen.getByTestId("update-error").textContent).toBe(UPDATE_TEXTS.quitAndReopen);
  });

  it("a failed check stays silent", async () => {
    host = installFakeHost({
      handlers: {
        [CHECK]: () => {
          throw "Could not fetch a valid release JSON from the remote";
        },
      },
    });
    render(<AppUpdater />);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(3000);
    });
    expect(screen.queryByTestId("update-dialog")).toBeNull();
    expect(console.error).toHaveBeenCalledWith("Failed to check for updates:", expect.anything());
  });
});
