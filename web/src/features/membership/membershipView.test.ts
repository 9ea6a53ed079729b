import { describe, expect, it } from "vitest";
import { STATIC_GROWTH_TIERS, type MemberGrowth } from "@/features/pricing";
import { markerPercent, resolveMembershipView, selectedIndexFor } from "./membershipView";

const [l1, l2, , , l5] = STATIC_GROWTH_TIERS;
const query = (data?: MemberGrowth, state: { isLoading?: boolean; isError?: boolean } = {}) => ({
  isLoading: false,
  isError: false,
  data,
  ...state,
});

describe("what the membership page shows", () => {
  it("signed out: the catalogue's tiers, the first current and the second recommended", () => {
    expect(resolveMembershipView("login-required", query())).toMatchObject({
      kind: "ready",
      signedIn: false,
      tiers: STATIC_GROWTH_TIERS,
      currentTier: l1,
      nextTier: l2,
      progressPercent: 0,
    });
  });

  it.each([
    ["authentication settling", "loading", query(), "loading"],
    ["the standing loading", "content", query(undefined, { isLoading: true }), "loading"],
    ["a failed standing", "content", query(undefined, { isError: true }), "error"],
    ["no reply at all", "content", query(), "error"],
  ] as const)("%s", (_name, gate, state, kind) => {
    expect(resolveMembershipView(gate, state).kind).toBe(kind);
  });

  it("at the top tier there is no next one; a reply without tiers falls back to the catalogue", () => {
    const view = resolveMembershipView("content", query({ currency: "usd", tiers: [], current_tier: l5, next_tier: null, progress_percent: 100 }));
    expect(view).toMatchObject({ kind: "ready", tiers: STATIC_GROWTH_TIERS, currentTier: l5, nextTier: null, progressPercent: 100 });
  });

  it.each([
    [0, 1],
    [50, 50],
    [100, 99],
  ])("a progress of %i %% puts the marker at %i %%", (progress, marker) => {
    expect(markerPercent(progress)).toBe(marker);
  });

  it("opens the stack at the current tier, found by id in the service's copy, else at the first", () => {
    expect(selectedIndexFor(STATIC_GROWTH_TIERS, { ...l5 })).toBe(4);
    expect(selectedIndexFor(STATIC_GROWTH_TIERS, { id: "l9" })).toBe(0);
  });
});
