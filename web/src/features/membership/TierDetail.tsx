import { useEffect, useRef, useState } from "react";
import { Lock } from "lucide-react";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { mergeClassNames } from "@/lib/utils";
import {
  countUnlockedTools,
  getCapacityLabel,
  getCapacityRows,
  getMemberFeatures,
  getServiceRows,
  isUnlockedAt,
  type BenefitItem,
  type BenefitTier,
  type BenefitTone,
} from "./benefits";

const TONE_CLASSES: Record<BenefitTone, string> = {
  slate: "bg-slate-500/10 text-slate-600 dark:text-slate-300",
  cyan: "bg-cyan-500/10 text-cyan-600 dark:text-cyan-300",
  amber: "bg-amber-500/10 text-amber-600 dark:text-amber-300",
  blue: "bg-blue-500/10 text-blue-600 dark:text-blue-300",
  violet: "bg-violet-500/10 text-violet-600 dark:text-violet-300",
  rose: "bg-rose-500/10 text-rose-600 dark:text-rose-300",
  indigo: "bg-indigo-500/10 text-indigo-600 dark:text-indigo-300",
};

const HOVER_DELAY_MS = 120;

function BenefitRow({ item, tier, onOpen }: { item: BenefitItem; tier: BenefitTier; onOpen(item: BenefitItem): void }) {
  const [hovered, setHovered] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout>>();
  useEffect(() => () => clearTimeout(timer.current), []);
  const unlocked = isUnlockedAt(item, tier);
  const Icon = item.icon;
  return (
    <li className="relative">
      <button
        type="button"
        onClick={() => onOpen(item)}
        onMouseEnter={() => {
          clearTimeout(timer.current);
          timer.current = setTimeout(() => setHovered(true), HOVER_DELAY_MS);
        }}
        onMouseLeave={() => {
          clearTimeout(timer.current);
          setHovered(false);
        }}
        className={mergeClassNames(
          "flex w-full items-start gap-3 rounded-lg border p-3 text-left transition-colors hover:bg-accent/60",
          !unlocked && "opacity-60",
        )}
      >
        <span className={mergeClassNames("flex h-9 w-9 shrink-0 items-center justify-center rounded-lg", TONE_CLASSES[item.tone ?? "blue"])}>
          <Icon className="h-4 w-4" aria-hidden="true" />
        </span>
        <span className="min-w-0 flex-1">
          <span className="flex items-center gap-2 text-sm font-medium">
            {item.label}
            {!unlocked && (
              <span className="inline-flex items-center gap-0.5 rounded bg-muted px-1.5 text-xs text-muted-foreground">
                <Lock className="h-3 w-3" aria-hidden="true" />L{item.unlockLevel}
              </span>
            )}
          </span>
          <span className="block text-xs text-muted-foreground">{item.value}</span>
        </span>
      </button>
      {hovered && (
        <div role="tooltip" className="absolute left-3 right-3 top-full z-40 mt-1 rounded-md border bg-popover p-2 text-xs text-popover-foreground shadow-md">
          {item.description}
        </div>
      )}
    </li>
  );
}

function Section({ title, aside, items, tier, onOpen }: { title: string; aside: string; items: BenefitItem[]; tier: BenefitTier; onOpen(item: BenefitItem): void }) {
  return (
    <section className="space-y-2">
      <div className="flex items-baseline justify-between gap-2">
        <h3 className="text-sm font-semibold">{title}</h3>
        <span className="text-xs text-muted-foreground">{aside}</span>
      </div>
      <ul className="grid gap-2 sm:grid-cols-2 xl:grid-cols-3">
        {items.map((item) => (
          <BenefitRow key={item.key} item={item} tier={tier} onOpen={onOpen} />
        ))}
      </ul>
    </section>
  );
}

/** What the selected tier holds: its tools, capacities and services, each explained on demand. */
export function TierDetail({ tier }: { tier: BenefitTier }) {
  const [open, setOpen] = useState<BenefitItem | null>(null);
  const tools = [...getMemberFeatures()];
  return (
    <div className="space-y-6" data-testid="tier-detail">
      <Section title="Enhanced capabilities" aside={`${countUnlockedTools(tier)}/${tools.length} available`} items={tools} tier={tier} onOpen={setOpen} />
      <Section title="Capacity limits" aside={getCapacityLabel(tier)} items={getCapacityRows(tier)} tier={tier} onOpen={setOpen} />
      <Section title="Services and resources" aside={tier.counseling ?? ""} items={getServiceRows(tier)} tier={tier} onOpen={setOpen} />
      <Dialog open={open !== null} onOpenChange={(next) => !next && setOpen(null)}>
        <DialogContent>
          {open && (
            <>
              <DialogHeader>
                <DialogTitle>{open.label}</DialogTitle>
                <DialogDescription>
                  {isUnlockedAt(open, tier) ? "Available at your tier" : `Available at L${open.unlockLevel}`}
                </DialogDescription>
              </DialogHeader>
              <p className="text-sm font-medium">{open.value}</p>
              <p className="text-sm text-muted-foreground">{open.description}</p>
            </>
          )}
        </DialogContent>
      </Dialog>
    </div>
  );
}
