import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import "@/i18n";
import { i18n } from "@/i18n";
import { JobPositionPicker } from "./JobPositionPicker";

beforeEach(async () => {
  await i18n.changeLanguage("en");
  // Radix measures its popper; jsdom has no layout engine.
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  } as unknown as typeof ResizeObserver;
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function Harness({ onChange = () => undefined }: { onChange?: (value: string) => void }) {
  const [value, setValue] = useState("");
  return (
    <>
      <JobPositionPicker
        value={value}
        onChange={(next) => {
          setValue(next);
          onChange(next);
        }}
      />
      <output data-testid="value">{value}</output>
    </>
  );
}


describe("JobPositionPicker", () => {
  it("drills down to a position and its language on a narrow screen", async () => {
    const onChange = vi.fn();
    render(<Harness onChange={onChange} />);
    expect(screen.getByTestId("job-picker-trigger")).toHaveTextContent("Select Job Category");

    fireEvent.click(screen.getByTestId("job-picker-trigger"));
    fireEvent.click(screen.getByTestId("job-category-100000"));
    fireEvent.click(screen.getByTestId("job-subcategory-100100"));
    fireEvent.click(screen.getByTestId("job-position-100101"));
    expect(onChange).not.toHaveBeenCalled();
    expect(screen.getByTestId("job-picker-language-step")).toBeInTheDocument();

    fireEvent.change(screen.getByTestId("job-picker-language-search"), { target: { value: "PY" } });
    expect(screen.getAllByRole("button", { name: /Python|Java/ }).map((b) => b.textContent)).toEqual(["Python"]);
    fireEvent.click(screen.getByTestId("job-language-python"));

    expect(onChange).toHaveBeenCalledExactlyOnceWith("Software Engineering > Backend Engineering > Backend Engineer | Python");
    expect(screen.queryByTestId("job-picker-popup")).not.toBeInTheDocument();
    expect(screen.getByTestId("job-picker-trigger")).toHaveTextContent("Backend Engineer | Python");
  });

  it("searches positions, groups the results and offers the custom role after them", async () => {
    render(<Harness />);
    fireEvent.click(screen.getByTestId("job-picker-trigger"));
    fireEvent.change(screen.getByTestId("job-picker-search"), { target: { value: "Engagement Manager" } });
    const groups = screen.getAllByTestId("job-picker-result-group");
    expect(groups.map((group) => group.getAttribute("aria-label"))).toEqual([
      "Program & Delivery > Program & Delivery",
      "Finance & Supply Chain > Consulting & Strategy",
    ]);
    expect(screen.getByTestId("job-picker-custom")).toBeInTheDocument();

    fireEvent.change(screen.getByTestId("job-picker-search"), { target: { value: "nothing like this" } });
    expect(screen.getByText("No matching positions")).toBeInTheDocument();

    fireEvent.click(screen.getByRole("button", { name: "Clear" }));
    expect(screen.getByTestId("job-picker-level-categories")).toBeInTheDocument();
  });

  it("turns into a text field for a custom role", async () => {
    render(<Harness />);
    fireEvent.click(screen.getByTestId("job-picker-trigger"));
    fireEvent.click(screen.getByTestId("job-picker-custom"));
    const input = screen.getByTestId("job-picker-custom-input");
    expect(input).toHaveValue("");
    fireEvent.change(input, { target: { value: "Sommelier" } });
    expect(screen.getByTestId("value")).toHaveTextContent("Sommelier");
  });

  it("sizes the popup to the room below the trigger, again on resize, and focuses the search after 100 ms", async () => {
    vi.useFakeTimers();
    const frames: FrameRequestCallback[] = [];
    vi.spyOn(window, "requestAnimationFrame").mockImplementation((callback) => frames.push(callback));
    let bottom = 400;
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(
      () => ({ top: bottom - 40, bottom, left: 0, right: 300, width: 300, height: 40, x: 0, y: bottom - 40 }) as DOMRect,
    );
    Object.defineProperty(window, "innerHeight", { configurable: true, value: 500 });

    render(<Harness />);
    fireEvent.click(screen.getByTestId("job-picker-trigger"));
    const popup = screen.getByTestId("job-picker-popup");
    expect(popup.style.height).toBe("");
    act(() => frames.splice(0).forEach((frame) => frame(0)));
    expect(popup.style.height).toBe("84px");

    bottom = 100;
    act(() => void window.dispatchEvent(new Event("resize")));
    expect(popup.style.height).toBe("384px");

    expect(screen.getByTestId("job-picker-search")).not.toHaveFocus();
    act(() => void vi.advanceTimersByTime(100));
    expect(screen.getByTestId("job-picker-search")).toHaveFocus();
  });
});
