import { describe, expect, it } from "vitest";
import type { WindowContentProtectionStatus } from "@/features/window";
import { ProtectionWarnings, protectionProblem, screenSharePill } from "./screenShareStatus";

const status = (patch: Partial<WindowContentProtectionStatus>): WindowContentProtectionStatus => ({
  desired: true,
  effective: true,
  supported: true,
  reason: null,
  ...patch,
});

describe("the screen-share pill and its problem", () => {
  it.each([
    ["no status yet", null, false, "off", "window.screenShareHiddenChecking", null],
    ["hidden", status({}), false, "ok", "window.hiddenFromScreenShare", null],
    ["turned off", status({ desired: false, effective: false }), false, "off", "window.screenShareHiddenStatusDisabled", null],
    ["unsupported", status({ effective: false, supported: false, reason: "x11" }), false, "warning", "window.screenShareHiddenUnsupported", "unsupported"],
    ["failed with a reason", status({ effective: false, reason: "apply_failed" }), true, "warning", "window.screenShareHiddenFailed", "apply_failed"],
    ["a failed request with no status", null, true, "off", "window.screenShareHiddenChecking", "apply_failed"],
  ])("%s", (_, value, failed, tone, labelKey, problem) => {
    expect(screenSharePill(value)).toEqual({ tone, labelKey });
    expect(protectionProblem(value, failed)).toBe(problem);
  });
});

describe("ProtectionWarnings", () => {
  it("warns once per new problem and again after the problem cleared", () => {
    const warnings = new ProtectionWarnings();
    const shown = ["unsupported", "unsupported", "unsupported", "apply_failed", "apply_failed", null, null, "apply_failed"].map(
      (problem) => warnings.next(problem),
    );
    expect(shown).toEqual([
      "window.screenShareHiddenUnsupportedDescription",
      null,
      null,
      "window.screenShareHiddenFailedDescription",
      null,
      null,
      null,
      "window.screenShareHiddenFailedDescription",
    ]);
  });
});
