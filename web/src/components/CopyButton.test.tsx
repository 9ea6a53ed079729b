import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import "@/i18n";

const copyText = vi.fn<(text: string) => Promise<boolean>>();
const toastError = vi.fn();
vi.mock("@/lib/copyText", () => ({ copyText: (text: string) => copyText(text) }));
vi.mock("sonner", () => ({ toast: { error: (...args: unknown[]) => toastError(...args) } }));

const { CopyButton } = await import("./CopyButton");

async function click(button: HTMLElement) {
  await act(async () => {
    fireEvent.click(button);
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  copyText.mockReset();
  toastError.mockReset();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("CopyButton", () => {
  it("keeps the copied label for 2000 ms after the latest of two copies", async () => {
    copyText.mockResolvedValue(true);
    render(<CopyButton text="abc" />);
    const button = screen.getByRole("button");
    await click(button);
    expect(button).toHaveTextContent("Copied");
    act(() => void vi.advanceTimersByTime(1500));
    await click(button);
    act(() => void vi.advanceTimersByTime(1500));
    expect(button).toHaveTextContent("Copied");
    act(() => void vi.advanceTimersByTime(500));
    expect(button).toHaveTextContent("Copy");
    expect(copyText).toHaveBeenCalledTimes(2);
  });

  it("shows the error toast when copying fails", async () => {
    copyText.mockResolvedValue(false);
    render(<CopyButton text="abc" />);
    await click(screen.getByRole("button"));
    expect(toastError).toHaveBeenCalledWith("Couldn't copy. Please try again.");
    expect(screen.getByRole("button")).toHaveTextContent("Copy");
  });

  it("is disabled for an empty text", () => {
    render(<CopyButton text="" />);
    expect(screen.getByRole("button")).toBeDisabled();
  });

  it("does not let the click reach the surrounding element", async () => {
    copyText.mockResolvedValue(true);
    const outer = vi.fn();
    render(
      <div onClick={outer}>
        <CopyButton text="abc" />
      </div>,
    );
    await click(screen.getByRole("button"));
    expect(outer).not.toHaveBeenCalled();
  });
});
