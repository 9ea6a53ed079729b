import { describe, expect, it } from "vitest";
import { STATIC_GROWTH_TIERS } from "@/features/pricing";
import { buildReferralLink, getCommissionRate } from "./referralLink";

const bases = { appBaseUrl: "https://app.example", wwwBaseUrl: "https://www.example" };

describe("the shared link", () => {
  it.each([
    ["signed out: the public site", false, "abc", "https://www.example"],
    ["signed in with a code", true, "ab_C-9", "https://app.example/home?ref=ab_C-9"],
    ["signed in while the code is loading: no link yet, never the user id", true, undefined, null],
    ["a code the service sent in another form is not used", true, "a b&c", null],
  ])("%s", (_name, signedIn, code, link) => {
    expect(buildReferralLink({ signedIn, code, ...bases })).toBe(link);
  });
});

describe("commission rates", () => {
  it.each([
    ["L1 of the catalogue", STATIC_GROWTH_TIERS[0], 10],
    ["L3 of the catalogue", STATIC_GROWTH_TIERS[2], 15],
    ["L5 of the catalogue", STATIC_GROWTH_TIERS[4], 25],
    ["an L1 tier at 5 % shows the floor", { code: "L1", commission_rate_percent: 5 }, 10],
    ["a level-1 tier at 5 % too", { level: 1, commission_rate_percent: 5 }, 10],
    ["a higher tier keeps its own low rate", { code: "L2", level: 2, commission_rate_percent: 5 }, 5],
    ["no rate at all", { code: "L4", level: 4 }, 10],
    ["no tier", undefined, 10],
  ])("%s", (_name, tier, rate) => {
    expect(getCommissionRate(tier)).toBe(rate);
  });
});
