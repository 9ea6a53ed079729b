import type { KeyboardEvent, ReactNode } from "react";
import { Check } from "lucide-react";
import { mergeClassNames } from "@/lib/utils";

export interface PlanCardProps {
  planId: string;
  selected: boolean;
  onSelect: () => void;
  tag: string;
  title: string;
  price: string;
  priceSuffix: string;
  /** The plan's headline amount (credits, or the Pro duration). */
  highlight: ReactNode;
  bullets: string[];
  tierLine: string | null;
}

/** One selectable plan; the cards of a tab form a radio group. */
export function PlanCard({ planId, selected, onSelect, tag, title, price, priceSuffix, highlight, bullets, tierLine }: PlanCardProps) {
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      onSelect();
    }
  };
  return (
    <div
      role="radio"
      aria-checked={selected}
      tabIndex={0}
      onClick={onSelect}
      onKeyDown={onKeyDown}
      data-testid={`plan-card-${planId}`}
      className={mergeClassNames(
        "relative flex cursor-pointer flex-col gap-3 rounded-xl border bg-card p-4 text-card-foreground transition-colors focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
        selected ? "border-primary ring-1 ring-primary" : "hover:border-primary/50",
      )}
    >
      <div className="flex items-start justify-between gap-2">
        <div className="min-w-0">
          <span className="inline-block rounded-full bg-primary/10 px-2 py-0.5 text-[11px] font-medium text-primary">{tag}</span>
          <h3 className="mt-2 text-base font-semibold">{title}</h3>
        </div>
        <span
          className={mergeClassNames(
            "flex size-5 shrink-0 items-center justify-center rounded-full border",
            selected ? "border-primary bg-primary text-primary-foreground" : "border-muted-foreground/40",
          )}
          aria-hidden="true"
        >
          {selected && <Check className="size-3" />}
        </span>
      </div>
      <p className="flex items-baseline gap-1">
        <span className="text-2xl font-bold" data-testid="plan-price">
          {price}
        </span>
        <span className="text-xs text-muted-foreground">{priceSuffix}</span>
      </p>
      <div className="text-sm font-medium">{highlight}</div>
      <ul className="space-y-1 text-xs text-muted-foreground">
        {bullets.map((bullet) => (
          <li key={bullet} className="flex gap-1.5">
            <span aria-hidden="true">•</span>
            <span>{bullet}</span>
          </li>
        ))}
      </ul>
      {tierLine && (
        <p className="mt-auto text-xs font-medium text-primary" data-testid="plan-card-tier">
          {tierLine}
        </p>
      )}
    </div>
  );
}
