import { Check } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { pageCardClass } from "@/features/layout";
import { mergeClassNames } from "@/lib/utils";
import { hubTextKey } from "./hubTabs";
import type { HubCardSpec } from "./hubSections";

export function HubCard({ card, compact, onAction }: { card: HubCardSpec; compact: boolean; onAction: () => void }) {
  const { t } = useTranslation();
  const Icon = card.icon;
  return (
    <article className={mergeClassNames(pageCardClass, "flex flex-col gap-4 p-5")} data-testid={`hub-card-${card.id}`}>
      <div className="flex items-start gap-3">
        <div className="flex h-11 w-11 shrink-0 items-center justify-center rounded-xl bg-primary/10 text-primary">
          <Icon aria-hidden="true" className="h-5 w-5" />
        </div>
        <div className="min-w-0 flex-1 space-y-1">
          <div className="flex flex-wrap items-center gap-2">
            <h3 className="font-semibold">{t(card.titleKey)}</h3>
            <Badge variant="secondary" className="font-medium">
              {t(card.badgeKey)}
            </Badge>
          </div>
          {compact ? (
            <p className="text-sm text-muted-foreground">{t(hubTextKey(card.descriptionPath, true))}</p>
          ) : (
            <p className="truncate text-sm text-muted-foreground">{t(hubTextKey(card.descriptionPath, false))}</p>
          )}
        </div>
      </div>
      {!compact && (
        <ul className="space-y-1.5 text-sm">
          {card.pointKeys.map((key) => (
            <li key={key} className="flex items-start gap-2">
              <Check aria-hidden="true" className="mt-0.5 h-4 w-4 shrink-0 text-emerald-500" />
              <span>{t(key)}</span>
            </li>
          ))}
        </ul>
      )}
      <Button className="w-full" onClick={onAction}>
        {t(card.buttonKey)}
      </Button>
    </article>
  );
}
