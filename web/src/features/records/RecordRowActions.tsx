import type { KeyboardEvent, MouseEvent } from "react";
import { LoaderCircle, QrCode, Trash2 } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Button } from "@/components/ui/button";
import { mergeClassNames } from "@/lib/utils";
import type { RecordListEntry } from "@/api/types";
import { isRecordSyncable, recordActionKey } from "./recordListModel";

export interface RecordRowHandlers {
  onOpen: (entry: RecordListEntry) => void;
  onDelete: (entry: RecordListEntry) => void;
  /** Absent while phone sync is not available: the button is then not drawn at all. */
  onSync?: (entry: RecordListEntry) => void;
  /** The record whose sync link is being fetched for a whole-window visit. */
  openingSyncId?: number | null;
}

/** Enter or Space on the row or card itself opens it; keys on its buttons act on the button only. */
export function openOnKey(event: KeyboardEvent<HTMLElement>, open: () => void) {
  if (event.target !== event.currentTarget) return;
  if (event.key === "Enter" || event.key === " ") {
    event.preventDefault();
    open();
  }
}

function stop(action: () => void) {
  return (event: MouseEvent) => {
    event.stopPropagation();
    action();
  };
}

export function RecordRowActions({
  entry,
  onOpen,
  onDelete,
  onSync,
  openingSyncId,
  iconOnly = false,
  className,
}: RecordRowHandlers & {
  entry: RecordListEntry;
  /** Table rows: sync and delete as icons (named for assistive technology), so the row stays one line. */
  iconOnly?: boolean;
  className?: string;
}) {
  const { t } = useTranslation();
  const opening = openingSyncId === entry.id;
  const syncText = opening ? t("recordList.sync.opening") : t("recordList.action.sync");
  return (
    <div className={mergeClassNames("flex items-center gap-1", className)}>
      <Button size="sm" variant="outline" onClick={stop(() => onOpen(entry))}>
        {t(recordActionKey(entry.status))}
      </Button>
      {onSync && isRecordSyncable(entry.status) && (
        <Button
          size={iconOnly ? "icon" : "sm"}
          variant="ghost"
          disabled={opening}
          onClick={stop(() => onSync(entry))}
          aria-label={iconOnly ? syncText : undefined}
          title={iconOnly ? syncText : undefined}
          className={iconOnly ? "md:h-8 md:w-8" : undefined}
        >
          {opening ? <LoaderCircle aria-hidden="true" className="animate-spin" /> : <QrCode aria-hidden="true" />}
          {!iconOnly && syncText}
        </Button>
      )}
      <Button
        size={iconOnly ? "icon" : "sm"}
        variant="ghost"
        className={mergeClassNames("text-destructive hover:text-destructive", iconOnly && "md:h-8 md:w-8")}
        onClick={stop(() => onDelete(entry))}
        aria-label={iconOnly ? t("common.delete") : undefined}
        title={iconOnly ? t("common.delete") : undefined}
      >
        <Trash2 aria-hidden="true" />
        {!iconOnly && t("common.delete")}
      </Button>
    </div>
  );
}
