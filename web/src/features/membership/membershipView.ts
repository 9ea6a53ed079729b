/**
 * What the membership page shows, decided from the sign-in state and the member-growth reply:
 * a loading state, an error panel, or the tiers with the current and next one.
 */
import { STATIC_GROWTH_TIERS, readGrowthFigures, type AuthGateState, type MemberGrowth } from "@/features/pricing";
import type { BenefitTier } from "./benefits";

export type MembershipView =
  | { kind: "loading" }
  | { kind: "error" }
  | {
      kind: "ready";
      signedIn: boolean;
      tiers: readonly BenefitTier[];
      currentTier: BenefitTier;
      nextTier: BenefitTier | null;
      progressPercent: number;
      cumulativeAmountCents: number;
    };

export function resolveMembershipView(
  gate: AuthGateState,
  query: { isLoading: boolean; isError: boolean; data: MemberGrowth | undefined },
): MembershipView {
  if (gate === "loading") return { kind: "loading" };
  const signedIn = gate === "content";
  if (signedIn && query.isLoading) return { kind: "loading" };
  const reply = signedIn ? query.data : undefined;
  if (signedIn && (query.isError || !reply)) return { kind: "error" };
  const tiers = reply?.tiers?.length ? reply.tiers : STATIC_GROWTH_TIERS;
  const currentTier = reply?.current_tier ?? tiers[0];
  if (!currentTier) return { kind: "error" };
  // Signed out, the next step from the first tier is the second one.
  const nextTier = reply ? (reply.next_tier ?? null) : (tiers[1] ?? null);
  return { kind: "ready", signedIn, tiers, currentTier, nextTier, ...readGrowthFigures(reply) };
}

/** The progress marker stays inside the bar's rounded ends. */
export const markerPercent = (progress: number) => Math.min(99, Math.max(1, progress));

export function selectedIndexFor(tiers: readonly BenefitTier[], current: BenefitTier): number {
  const index = tiers.findIndex((t) => t === current || (t.id !== undefined && t.id === current.id));
  return index < 0 ? 0 : index;
}
