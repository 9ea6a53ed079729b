/** The viewer's side panels: the outline of questions and the text-size settings. */
import { useEffect, useRef, type KeyboardEvent } from "react";
import { Minus, Plus } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Button } from "@/components/ui/button";
import { DEFAULT_CONTENT_FONT_SIZE_PX, MAX_CONTENT_FONT_SIZE_PX, MIN_CONTENT_FONT_SIZE_PX } from "@/features/window";
import { mergeClassNames } from "@/lib/utils";
import { formatItemTime } from "./ViewerItemCard";
import { formatOutlineLabel, type SessionItem } from "./viewerModel";

export interface ViewerOutlineProps {
  items: SessionItem[];
  activeId: string | null;
  isPhone: boolean;
  compact: boolean;
  onJump(sessionId: string): void;
  onClose(): void;
}

export function ViewerOutline({ items, activeId, isPhone, compact, onJump, onClose }: ViewerOutlineProps) {
  const { t } = useTranslation();
  const onKey = (event: KeyboardEvent, id: string) => {
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      onJump(id);
    }
  };
  const list = (
    <nav aria-label={t("interfaceText.outline")} className="flex h-full flex-col" data-testid="sync-outline">
      <h2 className="border-b px-3 py-2 text-sm font-semibold">{t("interfaceText.interviewQuestions")}</h2>
      <ol className="min-h-0 flex-1 space-y-0.5 overflow-y-auto p-2">
        {items.map((item) => (
          <li key={item.sessionId}>
            <div
              role="button"
              tabIndex={0}
              onClick={() => onJump(item.sessionId)}
              onKeyDown={(event) => onKey(event, item.sessionId)}
              className={mergeClassNames(
                "cursor-pointer rounded-md px-2 py-1.5 text-sm hover:bg-accent focus:outline-none focus-visible:ring-2 focus-visible:ring-ring",
                activeId === item.sessionId && "bg-accent font-medium",
              )}
              data-testid="sync-outline-entry"
            >
              <span className="block break-words">{formatOutlineLabel(item.question, compact, item.images, isPhone)}</span>
              <span className="text-xs text-muted-foreground">{formatItemTime(item.time)}</span>
            </div>
          </li>
        ))}
      </ol>
    </nav>
  );
  if (!isPhone) return <aside className="hidden w-60 shrink-0 border-r md:block lg:w-72 xl:w-96">{list}</aside>;
  return (
    <div className="fixed inset-0 z-40 flex justify-end" data-testid="sync-outline-drawer">
      <button type="button" className="absolute inset-0 bg-black/40" aria-label={t("interfaceText.closeOutline")} onClick={onClose} />
      <aside className="relative z-10 h-full w-3/4 bg-background shadow-xl">{list}</aside>
    </div>
  );
}

export interface ViewerSettingsProps {
  fontSizePx: number;
  isPhone: boolean;
  onChange(next: number): void;
  onClose(): void;
}

export function ViewerSettingsPanel({ fontSizePx, isPhone, onChange, onClose }: ViewerSettingsProps) {
  const { t } = useTranslation();
  const panel = useRef<HTMLDivElement | null>(null);
  const latestClose = useRef(onClose);
  latestClose.current = onClose;

  // A press outside the panel, or Escape, closes it.
  useEffect(() => {
    const onPointer = (event: PointerEvent) => {
      const target = event.target as Element | null;
      // The header's own toggle closes it by its click.
      if (target?.closest?.("[data-sync-settings-toggle]")) return;
      if (panel.current && !panel.current.contains(target)) latestClose.current();
    };
    const onKeyDown = (event: globalThis.KeyboardEvent) => {
      if (event.key === "Escape") latestClose.current();
    };
    document.addEventListener("pointerdown", onPointer);
    document.addEventListener("keydown", onKeyDown);
    return () => {
      document.removeEventListener("pointerdown", onPointer);
      document.removeEventListener("keydown", onKeyDown);
    };
  }, []);

  const body = (
    <div
      ref={panel}
      className={mergeClassNames(
        "z-50 space-y-3 border bg-popover p-4 text-popover-foreground shadow-lg",
        isPhone ? "fixed inset-x-0 bottom-0 rounded-t-2xl pb-[calc(1rem+env(safe-area-inset-bottom))]" : "absolute right-3 top-14 w-72 rounded-xl",
      )}
      role="dialog"
      aria-label={t("interfaceText.openSyncSettings")}
      data-testid="sync-settings"
    >
      <div>
        <p className="text-sm font-medium">{t("interfaceText.contentSize")}</p>
        <p className="text-xs text-muted-foreground">{t("interfaceText.contentSizeHint")}</p>
      </div>
      <div className="flex items-center justify-between gap-3">
        <Button
          variant="outline"
          size="icon"
          aria-label={t("interfaceText.smaller")}
          disabled={fontSizePx <= MIN_CONTENT_FONT_SIZE_PX}
          onClick={() => onChange(fontSizePx - 1)}
          data-testid="sync-font-smaller"
        >
          <Minus aria-hidden="true" />
        </Button>
        <div className="text-center">
          <p className="text-sm font-semibold" data-testid="sync-font-size">
            {fontSizePx}px{fontSizePx === DEFAULT_CONTENT_FONT_SIZE_PX ? ` ${t("interfaceText.default")}` : ""}
          </p>
          <p className="text-xs text-muted-foreground">
            {MIN_CONTENT_FONT_SIZE_PX}-{MAX_CONTENT_FONT_SIZE_PX}px
          </p>
        </div>
        <Button
          variant="outline"
          size="icon"
          aria-label={t("interfaceText.larger")}
          disabled={fontSizePx >= MAX_CONTENT_FONT_SIZE_PX}
          onClick={() => onChange(fontSizePx + 1)}
          data-testid="sync-font-larger"
        >
          <Plus aria-hidden="true" />
        </Button>
      </div>
    </div>
  );
  if (!isPhone) return body;
  return (
    <>
      <button type="button" className="fixed inset-0 z-40 bg-black/40" aria-label={t("interfaceText.dismissSyncSettings")} onClick={onClose} />
      {body}
    </>
  );
}
