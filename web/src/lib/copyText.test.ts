import { afterEach, describe, expect, it, vi } from "vitest";
import { copyText } from "./copyText";

function setClipboard(value: unknown) {
  Object.defineProperty(navigator, "clipboard", { value, configurable: true });
}

function setExecCommand(impl: (command: string) => boolean) {
  Object.defineProperty(document, "execCommand", { value: vi.fn(impl), configurable: true, writable: true });
  return document.execCommand as unknown as ReturnType<typeof vi.fn>;
}

afterEach(() => {
  setClipboard(undefined);
  delete (document as { execCommand?: unknown }).execCommand;
});

describe("copyText", () => {
  it("uses the clipboard interface when it works", async () => {
    const writeText = vi.fn().mockResolvedValue(undefined);
    setClipboard({ writeText });
    const exec = setExecCommand(() => true);
    await expect(copyText("hello")).resolves.toBe(true);
    expect(writeText).toHaveBeenCalledWith("hello");
    expect(exec).not.toHaveBeenCalled();
  });

  it.each([
    ["refused", { writeText: () => Promise.reject(new Error("NotAllowed")) }],
    ["missing", undefined],
  ])("falls back to the copy command when the clipboard is %s", async (_, clipboard) => {
    setClipboard(clipboard);
    let copied = "";
    const exec = setExecCommand((command) => {
      const area = document.activeElement as HTMLTextAreaElement;
      copied = area.value.slice(area.selectionStart, area.selectionEnd);
      return command === "copy";
    });
    await expect(copyText("fallback text")).resolves.toBe(true);
    expect(exec).toHaveBeenCalledWith("copy");
    expect(copied).toBe("fallback text");
    expect(document.querySelector("textarea")).toBeNull();
  });

  it.each([
    ["answers false", () => false],
    [
      "throws",
      () => {
        throw new Error("boom");
      },
    ],
  ])("reports false and cleans up when the copy command %s", async (_, impl) => {
    setClipboard(undefined);
    setExecCommand(impl);
    await expect(copyText("x")).resolves.toBe(false);
    expect(document.querySelector("textarea")).toBeNull();
  });

  it("reports false when neither way exists", async () => {
    setClipboard(undefined);
    await expect(copyText("x")).resolves.toBe(false);
  });
});
