import { ArrowDownUp, Search } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import { compactCardClass } from "@/features/layout";
import { mergeClassNames } from "@/lib/utils";
import { RECORD_STATUS_FILTERS, type RecordSortOrder, type RecordStatusFilter } from "./recordListModel";

export interface RecordListToolbarProps {
  searchText: string;
  onSearchText: (text: string) => void;
  status: RecordStatusFilter;
  onStatus: (status: RecordStatusFilter) => void;
  sortOrder: RecordSortOrder;
  onToggleSort: () => void;
}

export function RecordListToolbar({ searchText, onSearchText, status, onStatus, sortOrder, onToggleSort }: RecordListToolbarProps) {
  const { t } = useTranslation();
  const sortText = sortOrder === "desc" ? t("recordList.sortNewest") : t("recordList.sortOldest");
  return (
    <div className={mergeClassNames(compactCardClass, "mb-4 flex flex-col gap-2 lg:flex-row lg:items-center")}>
      <div className="relative min-w-0 flex-1">
        <Search aria-hidden="true" className="pointer-events-none absolute left-3 top-1/2 h-4 w-4 -translate-y-1/2 text-muted-foreground" />
        <Input
          type="search"
          value={searchText}
          onChange={(event) => onSearchText(event.target.value)}
          placeholder={t("recordList.searchPlaceholder")}
          aria-label={t("recordList.searchLabel")}
          className="pl-9"
          data-testid="record-search"
        />
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <div role="group" aria-label={t("recordList.statusLabel")} className="flex flex-1 rounded-lg bg-muted p-1 sm:flex-none">
          {RECORD_STATUS_FILTERS.map(({ value, labelKey }) => (
            <button
              key={value}
              type="button"
              aria-pressed={status === value}
              onClick={() => onStatus(value)}
              className={mergeClassNames(
                "h-9 flex-1 whitespace-nowrap rounded-md px-3 text-sm font-medium text-muted-foreground transition-colors focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring md:h-7",
                status === value && "bg-background text-foreground shadow-sm",
              )}
            >
              {t(labelKey)}
            </button>
          ))}
        </div>
        <Button
          variant="outline"
          size="sm"
          onClick={onToggleSort}
          aria-label={`${t("recordList.sortLabel")}: ${sortText}`}
          title={t("recordList.sortLabel")}
          data-testid="record-sort"
        >
          <ArrowDownUp aria-hidden="true" />
          {sortText}
        </Button>
      </div>
    </div>
  );
}
