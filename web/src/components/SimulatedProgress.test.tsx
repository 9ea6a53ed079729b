import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SimulatedProgress } from "./SimulatedProgress";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("SimulatedProgress", () => {
  it("walks through the stages, counts down and completes once", () => {
    const onComplete = vi.fn();
    const { rerender, container } = render(<SimulatedProgress isActive duration={10_000} onComplete={onComplete} />);
    expect(screen.getByText("Parsing resume content...")).toBeInTheDocument();
    expect(screen.getByText("Time remaining: 0:10")).toBeInTheDocument();

    const steps: [number, string, string][] = [
      [3_000, "Analyzing skill alignment...", "0:07"],
      [3_000, "Generating interview questions...", "0:04"],
      [3_000, "Almost done...", "0:01"],
    ];
    for (const [ms, stage, remaining] of steps) {
      act(() => void vi.advanceTimersByTime(ms));
      expect(screen.getByText(stage)).toBeInTheDocument();
      expect(screen.getByText(`Time remaining: ${remaining}`)).toBeInTheDocument();
    }
    act(() => void vi.advanceTimersByTime(2_000));
    expect(onComplete).toHaveBeenCalledTimes(1);
    expect(screen.getByText("Time remaining: 0:00")).toBeInTheDocument();

    rerender(<SimulatedProgress isActive={false} duration={10_000} onComplete={onComplete} />);
    expect(container).toBeEmptyDOMElement();
    rerender(<SimulatedProgress isActive duration={10_000} onComplete={onComplete} />);
    expect(screen.getByText("Time remaining: 0:10")).toBeInTheDocument();
    expect(screen.getByText("Parsing resume content...")).toBeInTheDocument();
  });
});
