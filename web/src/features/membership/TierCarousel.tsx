import { useEffect, useRef, useState, type KeyboardEvent, type MouseEvent, type PointerEvent } from "react";
import { ChevronLeft, ChevronRight } from "lucide-react";
import { Button } from "@/components/ui/button";
import { mergeClassNames } from "@/lib/utils";
import { getTierAmountLabel, getTierChips, getTierStatusLabel, type BenefitTier } from "./benefits";
import { CarouselDrag, placeCard } from "./carouselDrag";

export interface TierCarouselProps {
  tiers: readonly BenefitTier[];
  currentTier: BenefitTier | null | undefined;
  nextTier: BenefitTier | null | undefined;
  selectedIndex: number;
  onSelect(index: number): void;
}

const STATUS_CLASSES: Record<string, string> = {
  "Current benefits": "bg-primary text-primary-foreground",
  "Recommended upgrade": "bg-amber-500 text-white",
  Reached: "bg-emerald-600 text-white",
  Locked: "bg-muted text-muted-foreground",
};

/** The stack of tier cards: buttons, arrow keys, a click on a neighbour, dots on phones, or a swipe. */
export function TierCarousel({ tiers, currentTier, nextTier, selectedIndex, onSelect }: TierCarouselProps) {
  const drag = useRef(new CarouselDrag());
  const suppressUntil = useRef(0);
  const [offset, setOffset] = useState(0);
  const [dragging, setDragging] = useState(false);
  const last = tiers.length - 1;
  const select = (index: number) => onSelect(Math.max(0, Math.min(last, index)));
  const selectRef = useRef(select);
  selectRef.current = select;
  const selectedRef = useRef(selectedIndex);
  selectedRef.current = selectedIndex;

  // Moves and releases are followed on the window, so a swipe that leaves the stack still ends.
  useEffect(() => {
    const onMove = (event: globalThis.PointerEvent) => {
      if (!drag.current.isPressed) return;
      setOffset(drag.current.move(event.clientX, event.clientY));
      setDragging(drag.current.isDragging);
    };
    const finish = (event: globalThis.PointerEvent) => {
      if (!drag.current.isPressed) return;
      const now = performance.now();
      const outcome = event.type === "pointercancel" ? drag.current.cancel(now) : drag.current.release(event.clientX, now);
      suppressUntil.current = outcome.suppressClicksUntil;
      setOffset(0);
      setDragging(false);
      if (outcome.step !== 0) selectRef.current(selectedRef.current + outcome.step);
    };
    window.addEventListener("pointermove", onMove);
    window.addEventListener("pointerup", finish);
    window.addEventListener("pointercancel", finish);
    return () => {
      window.removeEventListener("pointermove", onMove);
      window.removeEventListener("pointerup", finish);
      window.removeEventListener("pointercancel", finish);
    };
  }, []);

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    drag.current.press(event.clientX, event.clientY, event);
  };
  const onClickCapture = (event: MouseEvent) => {
    if (performance.now() < suppressUntil.current) {
      event.preventDefault();
      event.stopPropagation();
    }
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "ArrowLeft") select(selectedIndex - 1);
    else if (event.key === "ArrowRight") select(selectedIndex + 1);
    else return;
    event.preventDefault();
  };

  return (
    <section aria-labelledby="tier-carousel-title" className="space-y-4">
      <div className="flex items-end justify-between gap-3">
        <div>
          <h2 id="tier-carousel-title" className="text-lg font-semibold">
            Benefits tiers
          </h2>
          <p className="text-sm text-muted-foreground">Compare tools, capacity and support across tiers.</p>
        </div>
        <div className="flex gap-2">
          <Button variant="outline" size="icon" aria-label="Previous tier" disabled={selectedIndex <= 0} onClick={() => select(selectedIndex - 1)}>
            <ChevronLeft aria-hidden="true" />
          </Button>
          <Button variant="outline" size="icon" aria-label="Next tier" disabled={selectedIndex >= last} onClick={() => select(selectedIndex + 1)}>
            <ChevronRight aria-hidden="true" />
          </Button>
        </div>
      </div>
      <div
        role="group"
        aria-roledescription="carousel"
        aria-label="Benefits tiers"
        tabIndex={0}
        data-testid="tier-carousel"
        className="relative h-60 touch-pan-y select-none overflow-hidden rounded-xl outline-none focus-visible:ring-2 focus-visible:ring-ring"
        onPointerDown={onPointerDown}
        onClickCapture={onClickCapture}
        onKeyDown={onKeyDown}
      >
        {tiers.map((tier, index) => {
          const d = index - selectedIndex;
          const place = placeCard(d, offset);
          const status = getTierStatusLabel(tier, currentTier, nextTier);
          return (
            <div
              key={tier.id ?? index}
              role="button"
              tabIndex={-1}
              aria-hidden={!place.visible}
              aria-current={d === 0 ? "true" : undefined}
              aria-label={tier.full_name}
              data-testid={`tier-card-${tier.code ?? index}`}
              onClick={() => place.clickable && select(index)}
              className={mergeClassNames(
                "absolute left-1/2 top-3 flex h-52 w-64 flex-col gap-2 rounded-2xl border bg-card p-4 text-card-foreground shadow-md sm:w-72",
                !dragging && "transition-transform duration-300 ease-out",
                place.clickable ? "cursor-pointer" : "pointer-events-none",
                d === 0 && "border-primary/60 shadow-lg",
              )}
              style={{
                transform: `translateX(-50%) translateX(${place.shift}) scale(${place.scale})`,
                zIndex: place.zIndex,
                visibility: place.visible ? "visible" : "hidden",
              }}
            >
              {/* The faded look is on the content: an opaque card hides the ones stacked under it. */}
              <div className="flex h-full flex-col gap-2 transition-opacity duration-300" style={{ opacity: place.opacity }}>
                <div className="flex items-center justify-between gap-2">
                  <span className="text-2xl font-bold tracking-tight">{tier.code}</span>
                  <span className={mergeClassNames("rounded-full px-2 py-0.5 text-xs font-medium", STATUS_CLASSES[status])}>{status}</span>
                </div>
                <p className="text-xs text-muted-foreground">
                  Threshold <span className="whitespace-pre-line font-medium text-foreground">{getTierAmountLabel(tier)}</span>
                </p>
                <p className="text-base font-semibold">{tier.name}</p>
                <div className="mt-auto flex flex-wrap gap-1.5">
                  {getTierChips(tier).map((chip) => (
                    <span key={chip} className="rounded-full bg-muted px-2 py-0.5 text-xs text-muted-foreground">
                      {chip}
                    </span>
                  ))}
                </div>
              </div>
            </div>
          );
        })}
      </div>
      <div className="flex justify-center gap-1 sm:hidden">
        {tiers.map((tier, index) => (
          <button
            key={tier.id ?? index}
            type="button"
            aria-label={`View ${tier.full_name ?? ""}`}
            aria-current={index === selectedIndex ? "true" : undefined}
            onClick={() => select(index)}
            className="flex h-11 w-11 items-center justify-center"
          >
            <span className={mergeClassNames("h-2 rounded-full transition-all", index === selectedIndex ? "w-6 bg-primary" : "w-2 bg-muted-foreground/40")} />
          </button>
        ))}
      </div>
    </section>
  );
}
