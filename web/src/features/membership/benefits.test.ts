import { describe, expect, it } from "vitest";
import { STATIC_GROWTH_TIERS } from "@/features/pricing";
import {
  countUnlockedTools,
  getCapacityLabel,
  getCapacityRows,
  getMemberFeatures,
  getServiceRows,
  getTierAmountLabel,
  getTierChips,
  getTierStatusLabel,
  isUnlockedAt,
} from "./benefits";

const [l1, l2, l3, l4, l5] = STATIC_GROWTH_TIERS;

describe("tier benefits", () => {
  it.each([
    [l1, 4, "Basic capacity", "$0–$18.99"],
    [l2, 7, "Standard capacity", "$19+"],
    [l3, 11, "Advanced capacity", "$39+"],
    [l4, 14, "Expanded capacity", "$99+"],
    [l5, 14, "Partner capacity", "$199+"],
  ])("%# unlocks its tools and labels its capacity and threshold", (tier, tools, capacity, threshold) => {
    expect(countUnlockedTools(tier)).toBe(tools);
    expect(getCapacityLabel(tier)).toBe(capacity);
    expect(getTierAmountLabel(tier)).toBe(threshold);
    expect(getTierChips(tier!)).toEqual([`${tools} enhanced tools`, capacity, tier!.counseling]);
  });

  it.each([
    [{ level: 0 }, "Basic capacity"],
    [{ level: 9 }, "Partner capacity"],
    [{}, "Basic capacity"],
  ])("clamps the capacity label of %j", (tier, label) => {
    expect(getCapacityLabel(tier)).toBe(label);
  });

  it("lists the 14 tools in order with their levels", () => {
    expect(getMemberFeatures().map((f) => `${f.key}:${f.unlockLevel}`)).toEqual([
      "encrypted-privacy:1", "multi-image:1", "calculator:1", "cross-platform-sync:1",
      "fast-response:2", "web-search:2", "deep-think:2",
      "code-interpreter:3", "tts-playback:3", "auto-screenshot:3", "image-enhance:3",
      "eye-correction:4", "anti-detection:4", "hidden-earphone:4",
    ]);
  });

  it("writes a tier's capacities and services from its own limits", () => {
    expect(getCapacityRows(l3).map((r) => r.value)).toEqual([
      "10 resumes, 8 entries per experience type, 800 characters per project",
      "10 libraries, 400 items each, 1000 characters per item",
      "10 libraries, 100 words each",
    ]);
    const services = getServiceRows(l3);
    expect(services.find((r) => r.key === "commission")?.value).toBe("15% of the first purchase in USD, subject to review");
    expect(services.find((r) => r.key === "counseling")?.value).toBe("Priority support");
    expect(services.filter((r) => !isUnlockedAt(r, l3)).map((r) => r.key)).toEqual(["one-on-one-support", "partner"]);
  });

  it("names each card's status against the current and next tiers", () => {
    expect(STATIC_GROWTH_TIERS.map((t) => getTierStatusLabel(t, l1, l2))).toEqual([
      "Current benefits", "Recommended upgrade", "Locked", "Locked", "Locked",
    ]);
    expect(STATIC_GROWTH_TIERS.map((t) => getTierStatusLabel(t, l4, l5))).toEqual([
      "Reached", "Reached", "Reached", "Current benefits", "Recommended upgrade",
    ]);
    // The service's own copy of a tier is the same tier.
    expect(getTierStatusLabel(l5!, { ...l5 }, null)).toBe("Current benefits");
  });
});
