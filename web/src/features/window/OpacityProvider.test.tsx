import { act, render, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { installFakeHost, type FakeHost } from "@/platform/fakeHost";
import { OpacityProvider, useOpacity, type OpacityContextValue } from "./OpacityProvider";

let host: FakeHost | null = null;
afterEach(() => {
  host?.uninstall();
  host = null;
  window.localStorage.clear();
  document.body.style.removeProperty("--app-window-opacity");
});

function mount() {
  const seen: { current: OpacityContextValue | null } = { current: null };
  function Probe() {
    seen.current = useOpacity();
    return null;
  }
  render(
    <OpacityProvider>
      <Probe />
    </OpacityProvider>,
  );
  return seen;
}

const bodyOpacity = () => document.body.style.getPropertyValue("--app-window-opacity");

describe("OpacityProvider", () => {
  it("inside the host starts from storage, stores changes and paints them on the body", () => {
    host = installFakeHost();
    window.localStorage.setItem("app_opacity", "3");
    const seen = mount();
    expect(seen.current?.opacityPercent).toBe(80);
    expect(bodyOpacity()).toBe("0.8");

    act(() => seen.current!.setOpacityPercent(10));
    expect(seen.current?.opacityPercent).toBe(10);
    expect(bodyOpacity()).toBe("0.2");
    expect(window.localStorage.getItem("app_opacity_percent_v2")).toBe("10");

    act(() => seen.current!.setOpacityPercent(100));
    expect(bodyOpacity()).toBe("1");
  });

  it("in a browser stays opaque and stores nothing", () => {
    window.localStorage.setItem("app_opacity_percent_v2", "30");
    const seen = mount();
    expect(seen.current?.opacityPercent).toBe(100);
    act(() => seen.current!.setOpacityPercent(40));
    expect(seen.current?.opacityPercent).toBe(100);
    expect(bodyOpacity()).toBe("1");
    expect(window.localStorage.getItem("app_opacity_percent_v2")).toBe("30");
  });

  it("refuses use outside the provider", () => {
    const original = console.error;
    console.error = () => {};
    try {
      expect(() => renderHook(() => useOpacity())).toThrow("useOpacity 必须在 OpacityProvider 中使用");
    } finally {
      console.error = original;
    }
  });
});
