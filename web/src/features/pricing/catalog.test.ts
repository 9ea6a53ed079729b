import { describe, expect, it } from "vitest";
import shipped from "./pricing.json";
import { buildPlanTable, checkPricingCatalog, MEMBERSHIP_PLANS, POINT_PLANS, type PricingCatalog } from "./catalog";

const copy = (): PricingCatalog => structuredClone(shipped) as PricingCatalog;
type Tier = PricingCatalog["growth_tiers"][number];
const tier = (doc: PricingCatalog, i: number) => doc.growth_tiers[i] as Tier;

describe("the shipped catalogue", () => {
  it("passes every check the screens rely on", () => {
    expect(checkPricingCatalog(shipped)).toEqual([]);
  });

  it("gives the charge page its plans in card order, priced in dollars and minutes", () => {
    expect(Object.entries(POINT_PLANS)).toEqual([
      ["mini", { price: 19, duration: 68 }],
      ["classic", { price: 49, duration: 220 }],
      ["max", { price: 99, duration: 620 }],
      ["pro", { price: 199, duration: 1500 }],
    ]);
    expect(Object.entries(MEMBERSHIP_PLANS)).toEqual([
      ["halfday", { price: 29, duration: 360 }],
      ["daily", { price: 39, duration: 1440 }],
      ["weekly", { price: 99, duration: 10080 }],
      ["monthly", { price: 199, duration: 43200 }],
    ]);
    expect(Object.isFrozen(POINT_PLANS) && Object.isFrozen(POINT_PLANS.mini)).toBe(true);
  });
});

describe("a broken catalogue is caught", () => {
  it.each<[string, (doc: PricingCatalog) => void, RegExp]>([
    ["another currency", (doc) => Object.assign(doc, { currency: "eur" }), /currency must be "usd"/],
    [
      "credit packs out of order",
      (doc) => Object.assign(doc, { plans: [doc.plans[1], doc.plans[0], ...doc.plans.slice(2)] }),
      /^pricing\.json time plans must be mini, classic, max, pro$/,
    ],
    [
      "a pass missing",
      (doc) => Object.assign(doc, { plans: doc.plans.filter((plan) => plan.id !== "weekly") }),
      /^pricing\.json membership plans must be halfday, daily, weekly, monthly$/,
    ],
    ["a price in dollars instead of cents", (doc) => Object.assign(doc.plans[0]!, { amount_cents: 19.0001 }), /plan mini: amount_cents/],
    ["a pass without hours", (doc) => delete (doc.plans[4] as { hours?: number }).hours, /plan halfday: hours/],
    ["no tiers", (doc) => Object.assign(doc, { growth_tiers: [] }), /growth_tiers must be a non-empty list/],
    ["thresholds that do not rise", (doc) => Object.assign(tier(doc, 3), { min_amount_cents: 3900 }), /tier l4: min_amount_cents must rise/],
    ["a first tier that costs money", (doc) => Object.assign(tier(doc, 0), { min_amount_cents: 100 }), /tier l1: the first tier must start at 0/],
    ["levels out of step", (doc) => Object.assign(tier(doc, 2), { level: 4 }), /tier l3: level must be 3/],
    ["a label that disagrees with its tier", (doc) => Object.assign(tier(doc, 1), { full_name: "L2 Explorer" }), /tier l2: full_name/],
    [
      "a commission text that disagrees with the rate",
      (doc) => Object.assign(tier(doc, 4), { commission_rate_percent: 30 }),
      /tier l5: commission_benefit must state 30%/,
    ],
    [
      "a higher tier with less room",
      (doc) => Object.assign(tier(doc, 2).knowledge, { max_items_per_group: 150 }),
      /tier l3: knowledge.max_items_per_group must not be below/,
    ],
    ["a missing limit", (doc) => delete (tier(doc, 0).hotword as { max_groups?: number }).max_groups, /tier l1: hotword.max_groups must be/],
  ])("%s", (_, breakIt, problem) => {
    const doc = copy();
    breakIt(doc);
    expect(checkPricingCatalog(doc)).toEqual(expect.arrayContaining([expect.stringMatching(problem)]));
  });

  it("stops loading when the plans do not match, with the plan list in the message", () => {
    const doc = copy();
    expect(() => buildPlanTable(["mini", "classic"], "time", () => 0, doc)).toThrow(
      "pricing.json time plans must be mini, classic",
    );
  });
});
