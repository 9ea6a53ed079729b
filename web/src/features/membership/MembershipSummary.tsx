import { Crown } from "lucide-react";
import { Link } from "react-router-dom";
import { Button } from "@/components/ui/button";
import { Card } from "@/components/ui/card";
import { formatUsdCents } from "@/features/pricing";
import { getTierAmountLabel, type BenefitTier } from "./benefits";
import { markerPercent } from "./membershipView";

export interface MembershipSummaryProps {
  currentTier: BenefitTier;
  nextTier: BenefitTier | null;
  progressPercent: number;
  cumulativeAmountCents: number;
}

/** The user's tier, how much counts towards the next one and how far along they are. */
export function MembershipSummary({ currentTier, nextTier, progressPercent, cumulativeAmountCents }: MembershipSummaryProps) {
  return (
    <Card className="space-y-5 p-5 md:p-6" data-testid="membership-summary">
      <div className="flex flex-col gap-3 sm:flex-row sm:items-start sm:justify-between">
        <div className="space-y-1">
          <h2 className="flex flex-wrap items-center gap-2 text-xl font-semibold">
            My Benefits
            <span className="inline-flex items-center gap-1 rounded-full bg-primary/10 px-2.5 py-0.5 text-sm font-medium text-primary">
              <Crown className="h-3.5 w-3.5" aria-hidden="true" />
              {currentTier.full_name}
            </span>
          </h2>
          <p className="max-w-xl text-sm text-muted-foreground">
            Your benefits tier grows with eligible purchases and redeemed codes. Partner services require review.
          </p>
        </div>
        <Button asChild variant="outline">
          <Link to="/charge">View plans</Link>
        </Button>
      </div>
      <div className="space-y-3 rounded-xl bg-muted/50 p-4">
        <div className="flex flex-wrap items-center justify-between gap-2 text-sm">
          <span className="font-semibold">
            {currentTier.code} {currentTier.name}
          </span>
          <span className="text-muted-foreground">Eligible total {formatUsdCents(cumulativeAmountCents)}</span>
          <span className="font-semibold">{nextTier ? `${nextTier.name} ${nextTier.code}` : "Highest tier MAX"}</span>
        </div>
        <div className="relative h-2.5 rounded-full bg-muted" role="progressbar" aria-valuemin={0} aria-valuemax={100} aria-valuenow={progressPercent}>
          <div className="h-full rounded-full bg-primary" style={{ width: `${progressPercent}%` }} />
          <span
            data-testid="progress-marker"
            className="absolute top-1/2 h-4 w-4 -translate-x-1/2 -translate-y-1/2 rounded-full border-2 border-background bg-primary shadow"
            style={{ left: `${markerPercent(progressPercent)}%` }}
          />
        </div>
        <div className="flex flex-wrap justify-between gap-2 text-xs text-muted-foreground">
          <span>Current tier {getTierAmountLabel(currentTier)}</span>
          <span>{nextTier ? `Next tier ${getTierAmountLabel(nextTier)}` : "Highest tier"}</span>
        </div>
      </div>
    </Card>
  );
}
