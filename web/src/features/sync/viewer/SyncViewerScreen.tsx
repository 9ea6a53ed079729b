/**
 * The phone-sync viewer: the record's questions and answers as they happen on the desktop, the
 * question being heard with its "answer now" button, a remote screenshot, pause, text size and an
 * outline of the questions.
 */
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { ArrowLeft, ArrowUp, Camera, ListTree, Loader2, Pause, Play, RefreshCw, Settings2, ShieldAlert, Unplug, X } from "lucide-react";
import { Trans, useTranslation } from "react-i18next";
import { Button } from "@/components/ui/button";
import { useScrollAnchor } from "@/features/answers";
import { detectPlatform, formatShortcutForDisplay, getShortcut, loadShortcutConfig } from "@/features/shortcuts";
import { TranslationProvider, type TranslationRecord } from "@/features/translation";
import { CONTENT_FONT_SIZE_EVENT, readContentFontSize, saveContentFontSize } from "@/features/window";
import { useMediaQuery } from "@/lib/useMediaQuery";
import { mergeClassNames } from "@/lib/utils";
import { useNavigate } from "@/router";
import { SHORT_TOKEN_HEADER } from "./syncApiClient";
import { useSyncViewer } from "./useSyncViewer";
import { ViewerItemCard } from "./ViewerItemCard";
import { ViewerOutline, ViewerSettingsPanel } from "./ViewerPanels";
import type { SyncViewerSnapshot } from "./syncViewerController";

export interface SyncViewerScreenProps {
  recordId: string | undefined;
  token: string | undefined;
}

const WIDE_QUERY = "(min-width: 768px)";
const LARGE_QUERY = "(min-width: 1024px)";
const FOLLOW_SUSPEND_MS = 1000;
const PHONE_JUMP_DELAY_MS = 300;

function Centered({ children, testId }: { children: ReactNode; testId: string }) {
  return (
    <div className="flex min-h-[100dvh] flex-col items-center justify-center gap-3 p-6 text-center" data-testid={testId}>
      {children}
    </div>
  );
}

type StatusKind = "ended" | "connected" | "reconnecting" | "replaced" | "not-connected";

function statusOf(state: SyncViewerSnapshot): StatusKind {
  if (state.ended) return "ended";
  if (state.connected) return "connected";
  if (state.reconnecting) return "reconnecting";
  if (state.replaced) return "replaced";
  return "not-connected";
}

const STATUS_STYLE: Record<StatusKind, string> = {
  ended: "bg-muted text-muted-foreground",
  connected: "bg-emerald-100 text-emerald-800 dark:bg-emerald-950 dark:text-emerald-200",
  reconnecting: "bg-amber-100 text-amber-800 dark:bg-amber-950 dark:text-amber-200",
  replaced: "bg-rose-100 text-rose-800 dark:bg-rose-950 dark:text-rose-200",
  "not-connected": "bg-muted text-muted-foreground",
};

function useContentFontSize(): [number, (next: number) => void] {
  const [size, setSize] = useState(readContentFontSize);
  useEffect(() => {
    const onChange = (event: Event) => {
      const value = (event as CustomEvent<{ fontSizePx?: unknown } | undefined>).detail?.fontSizePx;
      setSize(typeof value === "number" ? value : readContentFontSize());
    };
    window.addEventListener(CONTENT_FONT_SIZE_EVENT, onChange);
    return () => window.removeEventListener(CONTENT_FONT_SIZE_EVENT, onChange);
  }, []);
  const change = useCallback((next: number) => setSize(saveContentFontSize(next)), []);
  return [size, change];
}

export function SyncViewerScreen({ recordId, token }: SyncViewerScreenProps) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { controller, state, contentRef } = useSyncViewer(recordId, token);
  const wide = useMediaQuery(WIDE_QUERY);
  const large = useMediaQuery(LARGE_QUERY);
  const isPhone = !wide;
  const [fontSizePx, setFontSize] = useContentFontSize();
  const [outlineChoice, setOutlineChoice] = useState<boolean | null>(null);
  const outlineOpen = outlineChoice ?? wide;
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [zoomed, setZoomed] = useState<string | null>(null);
  const [activeId, setActiveId] = useState<string | null>(null);
  const [content, setContent] = useState<HTMLElement | null>(null);
  const itemElements = useRef(new Map<string, HTMLElement>());

  const items = state.items;
  const itemIds = useMemo(() => items.map((item) => item.sessionId), [items]);
  const anchor = useScrollAnchor({
    container: content,
    getItemElement: (id) => itemElements.current.get(id),
    itemIds,
  });
  const bindContent = useCallback(
    (element: HTMLElement | null) => {
      contentRef.current = element;
      setContent(element);
    },
    [contentRef],
  );

  // The "latest" pill: new pieces came while the reader looks elsewhere.
  const [unseen, setUnseen] = useState(false);
  const seenCount = useRef(state.liveItemCount);
  useEffect(() => {
    if (state.liveItemCount !== seenCount.current && !anchor.isFollowingRef.current) setUnseen(true);
    seenCount.current = state.liveItemCount;
  }, [state.liveItemCount, anchor.isFollowingRef]);
  useEffect(() => anchor.subscribeFollowing((following) => following && setUnseen(false)), [anchor]);

  // The active item: the one whose top is nearest the top of the list.
  useEffect(() => {
    if (!content) return;
    let frame = 0;
    const measure = () => {
      frame = 0;
      const top = content.getBoundingClientRect().top;
      let best: string | null = null;
      let distance = Number.POSITIVE_INFINITY;
      for (const [id, element] of itemElements.current) {
        const d = Math.abs(element.getBoundingClientRect().top - top);
        if (d < distance) {
          distance = d;
          best = id;
        }
      }
      setActiveId(best);
    };
    const schedule = () => {
      if (frame === 0) frame = requestAnimationFrame(measure);
    };
    content.addEventListener("scroll", schedule, { passive: true });
    window.addEventListener("resize", schedule);
    schedule();
    return () => {
      content.removeEventListener("scroll", schedule);
      window.removeEventListener("resize", schedule);
      if (frame !== 0) cancelAnimationFrame(frame);
    };
  }, [content, items.length]);

  const jumpTo = (sessionId: string) => {
    setActiveId(sessionId);
    const go = (behavior: ScrollBehavior) => {
      anchor.suspend(FOLLOW_SUSPEND_MS);
      itemElements.current.get(sessionId)?.scrollIntoView({ block: "start", behavior });
    };
    if (isPhone) {
      setOutlineChoice(false);
      setTimeout(() => go("smooth"), PHONE_JUMP_DELAY_MS);
    } else {
      go("auto");
    }
  };

  const toLatest = () => {
    anchor.suspend(FOLLOW_SUSPEND_MS);
    content?.scrollTo({ top: 0, behavior: "smooth" });
    setUnseen(false);
  };

  if (state.missingParameters) {
    return (
      <Centered testId="sync-access-restricted">
        <ShieldAlert className="h-10 w-10 text-muted-foreground" aria-hidden="true" />
        <h1 className="text-lg font-semibold">Access Restricted</h1>
        <p className="text-sm text-muted-foreground">This link is invalid or has expired. Please request a new one.</p>
      </Centered>
    );
  }
  if (state.expired) {
    return (
      <Centered testId="sync-expired">
        <Unplug className="h-10 w-10 text-muted-foreground" aria-hidden="true" />
        <h1 className="text-lg font-semibold">{t("interfaceText.syncExpired")}</h1>
        <p className="text-sm text-muted-foreground">{t("interfaceText.syncExpiredHint")}</p>
      </Centered>
    );
  }
  if (state.loading) {
    return (
      <Centered testId="sync-loading">
        <Loader2 className="h-8 w-8 animate-spin text-muted-foreground" aria-hidden="true" />
        <p className="text-sm text-muted-foreground">{t("interfaceText.loadingSession")}</p>
      </Centered>
    );
  }

  const info = state.record?.info ?? {};
  const writtenTest = info.type === 2;
  const status = statusOf(state);
  const kindKey = writtenTest ? "interfaceText.assessmentKind" : "interfaceText.interviewKind";
  const statusText =
    status === "ended" ? null : status === "connected" ? t("interfaceText.connected") : status === "reconnecting" ? t("interfaceText.reconnectAttempt", { count: state.reconnectAttempt }) : status === "replaced" ? t("interfaceText.replaced") : t("interfaceText.notConnected");
  const pill = (
    <span
      className={mergeClassNames("inline-flex shrink-0 items-center gap-1 rounded-full px-2 py-0.5 text-xs font-medium", STATUS_STYLE[status])}
      title={status === "ended" ? t("interfaceText.syncDisconnectedHistory") : undefined}
      data-testid="sync-status"
      data-status={status}
    >
      {status === "ended" ? (
        <>
          <span>{t(kindKey)}</span>
          <span>{t("interfaceText.ended")}</span>
        </>
      ) : (
        statusText
      )}
    </span>
  );

  const screenshotTitle = state.ended
    ? t("interfaceText.sessionEnded", { session: t(writtenTest ? "interfaceText.assessment" : "interfaceText.interview") })
    : state.paused
      ? t("interfaceText.resumeForScreenshot")
      : state.connected && state.screenshotCoolingDown
        ? t("interfaceText.waitForScreenshot")
        : state.connected
          ? t("interfaceText.remoteScreenshot")
          : t("interfaceText.connectForScreenshot");

  const subtitle = [info.company, info.position].filter((part) => typeof part === "string" && part !== "").join(" - ");
  const showPause = state.connected && !state.ended;
  const showImagesHint = state.connected && !state.replaced && !state.ended && !state.expired && state.collectedImages.length > 0;
  const platform = detectPlatform();
  const multiImageShortcut = formatShortcutForDisplay(getShortcut(loadShortcutConfig(platform), "multiImage", platform), platform);
  const pendingId = state.pending?.id;
  const toolImageHeaders = token ? { [SHORT_TOKEN_HEADER]: token } : undefined;
  const canAnswer = controller.canAnswerNow();

  const actions = (
    <>
      <Button
        variant="ghost"
        size="icon"
        aria-label={outlineOpen ? t("interfaceText.closeOutline") : t("interfaceText.openOutline")}
        aria-pressed={outlineOpen}
        onClick={() => setOutlineChoice(!outlineOpen)}
        data-testid="sync-outline-toggle"
      >
        <ListTree aria-hidden="true" />
      </Button>
      {showPause && (
        <Button
          variant="outline"
          size={isPhone ? "icon" : "sm"}
          onClick={() => controller.togglePause()}
          data-sync-paused={state.paused ? "true" : "false"}
          aria-label={state.paused ? t("interfaceText.resumeSync") : t("interfaceText.pauseSync")}
          data-testid="sync-pause"
        >
          {state.paused ? <Play aria-hidden="true" /> : <Pause aria-hidden="true" />}
          {!isPhone && (state.paused ? t("interfaceText.resumeSync") : t("interfaceText.pauseSync"))}
        </Button>
      )}
      <Button
        variant="outline"
        size={isPhone ? "icon" : "sm"}
        disabled={!controller.canRequestScreenshot()}
        title={screenshotTitle}
        aria-label={t("interfaceText.fullScreenshot")}
        onClick={() => void controller.requestScreenshot()}
        data-testid="sync-screenshot"
      >
        {state.screenshotSending ? <Loader2 className="animate-spin" aria-hidden="true" /> : <Camera aria-hidden="true" />}
        {!isPhone && t("interfaceText.fullScreenshot")}
      </Button>
      <Button
        variant="ghost"
        size="icon"
        aria-label={settingsOpen ? t("interfaceText.closeSyncSettings") : t("interfaceText.openSyncSettings")}
        aria-expanded={settingsOpen}
        onClick={() => setSettingsOpen(!settingsOpen)}
        data-sync-settings-toggle=""
        data-testid="sync-settings-toggle"
      >
        <Settings2 aria-hidden="true" />
      </Button>
    </>
  );

  return (
    // Stored and relayed translations only: a viewer never asks for one itself.
    <TranslationProvider record={state.record as TranslationRecord | null} recordId={recordId ?? ""} active={false} viewer>
      <div className="flex h-[100dvh] flex-col bg-background text-foreground" data-testid="sync-viewer" data-phone={isPhone ? "true" : "false"}>
        <header className="relative border-b px-3 py-2 sm:px-4">
          <div className="flex items-center gap-2">
            {isPhone && (
              <Button variant="ghost" size="icon" aria-label={t("interfaceText.back")} onClick={() => navigate("/home")}>
                <ArrowLeft aria-hidden="true" />
              </Button>
            )}
            <div className="min-w-0 flex-1">
              <div className="flex min-w-0 items-center gap-2">
                <h1 className="truncate text-base font-semibold">{isPhone ? t("interfaceText.phoneSync") : t("interfaceText.sessionSync")}</h1>
                {isPhone && pill}
              </div>
              {subtitle && !isPhone && <p className="truncate text-xs text-muted-foreground">{subtitle}</p>}
            </div>
            {!isPhone && pill}
            {!isPhone && actions}
          </div>
          {isPhone && (
            <div className="mt-1 flex items-center gap-1">
              <p className="min-w-0 flex-1 truncate text-xs text-muted-foreground">{subtitle}</p>
              {actions}
            </div>
          )}
          {settingsOpen && <ViewerSettingsPanel fontSizePx={fontSizePx} isPhone={isPhone} onChange={setFontSize} onClose={() => setSettingsOpen(false)} />}
        </header>

        <div className="relative flex min-h-0 flex-1">
          {outlineOpen && (
            <ViewerOutline
              items={items}
              activeId={activeId}
              isPhone={isPhone}
              compact={!large}
              onJump={jumpTo}
              onClose={() => setOutlineChoice(false)}
            />
          )}
          <main ref={bindContent} className="min-h-0 flex-1 overflow-y-auto" data-testid="sync-content">
            <div className="mx-auto flex max-w-3xl flex-col gap-3 p-3 sm:p-4">
              {state.replaced && !state.ended && (
                <Notice tone="rose" testId="sync-replaced" title={t("interfaceText.syncReplaced")} body={t("interfaceText.syncReplacedHint")} />
              )}
              {state.banner && (
                <div
                  role="alert"
                  className="relative rounded-lg border border-destructive/40 bg-destructive/5 p-3 pr-10 text-sm"
                  data-sync-system-error={state.banner.code}
                  data-testid="sync-system-error"
                >
                  <p className="font-medium text-destructive">{state.banner.title}</p>
                  {state.banner.reason && <p>{state.banner.reason}</p>}
                  {state.banner.suggestion && <p className="text-xs text-muted-foreground">{state.banner.suggestion}</p>}
                  <button type="button" className="absolute right-2 top-2 rounded p-1 hover:bg-accent" aria-label={t("common.close")} onClick={() => controller.dismissBanner()}>
                    <X className="h-4 w-4" aria-hidden="true" />
                  </button>
                </div>
              )}
              {state.paused && <Notice tone="amber" testId="sync-paused-banner" title={t("interfaceText.syncPaused")} />}
              {showImagesHint && (
                <p className="rounded-lg border bg-muted/40 p-3 text-sm" data-testid="sync-images-hint">
                  <Trans
                    i18nKey="interview.syncMultiImageCollectingHint"
                    values={{ shortcut: multiImageShortcut }}
                    components={{ shortcut: <kbd className="rounded border bg-background px-1.5 py-0.5 font-mono text-xs" /> }}
                  />
                </p>
              )}
              {state.error && (
                <p className="rounded-lg border border-destructive/40 p-3 text-sm text-destructive" data-testid="sync-error">
                  {t(state.error)}
                </p>
              )}
              {state.disconnected && !state.connected && !state.replaced && !state.ended && !state.error && (
                <div className="flex flex-wrap items-center gap-2 rounded-lg border p-3 text-sm" data-testid="sync-disconnected">
                  <Loader2 className="h-4 w-4 animate-spin text-muted-foreground" aria-hidden="true" />
                  <span className="flex-1">{state.reconnecting ? t("interfaceText.reconnectAttempt", { count: state.reconnectAttempt }) : t("interfaceText.reconnecting")}</span>
                  <Button size="sm" variant="outline" onClick={() => window.location.reload()}>
                    <RefreshCw aria-hidden="true" />
                    {t("interfaceText.refreshPage")}
                  </Button>
                </div>
              )}
              {items.length === 0 && state.connected && !state.error && !state.ended && !state.disconnected && (
                <p className="py-12 text-center text-sm text-muted-foreground" data-testid="sync-waiting">
                  {t("interfaceText.waitingForSession")}
                </p>
              )}
              {items.map((item) => (
                <div
                  key={item.sessionId}
                  ref={(element) => {
                    if (element) itemElements.current.set(item.sessionId, element);
                    else itemElements.current.delete(item.sessionId);
                  }}
                >
                  <ViewerItemCard
                    item={item}
                    active={activeId === item.sessionId}
                    fontSizePx={fontSizePx}
                    isPhone={isPhone}
                    onZoom={setZoomed}
                    toolImageHeaders={toolImageHeaders}
                    answerNow={
                      item.pendingQuestionId !== undefined && item.pendingQuestionId === pendingId
                        ? {
                            enabled: canAnswer,
                            sending: state.answerNowSendingId === pendingId,
                            onClick: () => void controller.answerNow(item.pendingQuestionId!),
                          }
                        : undefined
                    }
                  />
                </div>
              ))}
              <p className="py-4 text-center text-xs text-muted-foreground">{t("interfaceText.syncFooter")}</p>
            </div>
          </main>
          {unseen && (
            <Button
              size="sm"
              className="absolute left-1/2 top-3 z-30 -translate-x-1/2 rounded-full shadow-lg"
              aria-label={t("interfaceText.jumpToLatest")}
              onClick={toLatest}
              data-testid="sync-latest"
            >
              <ArrowUp aria-hidden="true" />
              {t("interfaceText.latest")}
            </Button>
          )}
        </div>

        {zoomed && <ImageOverlay url={zoomed} onClose={() => setZoomed(null)} />}
      </div>
    </TranslationProvider>
  );
}

function Notice({ tone, title, body, testId }: { tone: "rose" | "amber"; title: string; body?: string; testId: string }) {
  const colors =
    tone === "rose"
      ? "border-rose-300 bg-rose-50 text-rose-900 dark:border-rose-900 dark:bg-rose-950/40 dark:text-rose-100"
      : "border-amber-300 bg-amber-50 text-amber-900 dark:border-amber-900 dark:bg-amber-950/40 dark:text-amber-100";
  return (
    <div className={mergeClassNames("rounded-lg border p-3 text-sm", colors)} data-testid={testId}>
      <p className="font-medium">{title}</p>
      {body && <p className="text-xs opacity-90">{body}</p>}
    </div>
  );
}

function ImageOverlay({ url, onClose }: { url: string; onClose(): void }) {
  const { t } = useTranslation();
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => event.key === "Escape" && onClose();
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);
  return (
    <button type="button" className="fixed inset-0 z-50 flex items-center justify-center bg-black/80 p-4" aria-label={t("interfaceText.closeImage")} onClick={onClose} data-testid="sync-image-zoom">
      <img src={url} alt="" className="max-h-full max-w-full object-contain" />
    </button>
  );
}
