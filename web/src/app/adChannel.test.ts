import { afterEach, describe, expect, it, vi } from "vitest";
import { captureAdChannel } from "./adChannel";

afterEach(() => {
  window.localStorage.clear();
  vi.restoreAllMocks();
});

describe("captureAdChannel", () => {
  it.each([
    ["?bd_vid=abc%20123&x=1", "old", "abc 123"],
    ["?bd_vid=new", "old", "new"],
    ["?bd_vid=", "old", "old"],
    ["?other=1", null, null],
  ])("%s over %j leaves %j", (search, before, after) => {
    if (before !== null) window.localStorage.setItem("nordalyn_channel", before);
    captureAdChannel(search);
    expect(window.localStorage.getItem("nordalyn_channel")).toBe(after);
  });

  it("logs a storage failure and carries on", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("quota");
    });
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => captureAdChannel("?bd_vid=x")).not.toThrow();
    expect(error).toHaveBeenCalledWith("bd_vid capture error:", expect.any(Error));
  });
});
