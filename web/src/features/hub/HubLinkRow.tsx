import { ChevronRight } from "lucide-react";
import { useTranslation } from "react-i18next";
import { pageCardClass } from "@/features/layout";
import { mergeClassNames } from "@/lib/utils";
import { hubTextKey } from "./hubTabs";
import type { HubLinkSpec } from "./hubSections";

export function HubLinkRow({ link, compact, onAction }: { link: HubLinkSpec; compact: boolean; onAction: () => void }) {
  const { t } = useTranslation();
  const Icon = link.icon;
  return (
    <button
      type="button"
      onClick={onAction}
      className={mergeClassNames(
        pageCardClass,
        "flex w-full items-center gap-3 p-4 text-left transition-colors hover:bg-muted/50 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
      )}
    >
      <span className="flex h-10 w-10 shrink-0 items-center justify-center rounded-xl bg-muted text-muted-foreground">
        <Icon aria-hidden="true" className="h-5 w-5" />
      </span>
      <span className="min-w-0 flex-1">
        <span className="block font-medium">{t(link.labelKey)}</span>
        <span className="block text-sm text-muted-foreground">{t(hubTextKey(link.descriptionPath, compact))}</span>
      </span>
      <ChevronRight aria-hidden="true" className="h-5 w-5 shrink-0 text-muted-foreground" />
    </button>
  );
}
