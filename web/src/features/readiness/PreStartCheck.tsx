import { useEffect, useMemo, useState, useSyncExternalStore, type ComponentType } from "react";
import { useTranslation } from "react-i18next";
import { CircleCheck, Keyboard, Loader2, Mic, Monitor, MousePointer2, RefreshCw, TriangleAlert, Volume2 } from "lucide-react";
import { Button } from "@/components/ui/button";
import { mergeClassNames } from "@/lib/utils";
import { isDesktopShell } from "@/platform/host";
import { checklistPlatform, getWindowsPreflightStatus, loadPermissions } from "./hostChecks";
import { PreStartChecker } from "./preStartChecker";
import { buildChecklist, type PreStartCheckId, type PreStartCheckItem, type PreStartCheckStatus } from "./preStartChecklist";

export interface PreStartCheckProps {
  isWrittenTest: boolean;
  /** The session's question source: system audio, microphone or written test. */
  sourceMode: number;
  /** Whether the page runs inside the desktop host; detected when not given. */
  isDesktopEnvironment?: boolean;
  className?: string;
}

const ICONS: Record<PreStartCheckId, ComponentType<{ className?: string }>> = {
  desktop: Monitor,
  screenshot: Monitor,
  microphone: Mic,
  "system-audio": Volume2,
  accessibility: MousePointer2,
  shortcut: Keyboard,
};

const BADGES: Record<PreStartCheckStatus, { icon: ComponentType<{ className?: string }>; className: string }> = {
  checking: { icon: Loader2, className: "bg-sky-500/10 text-sky-700 dark:text-sky-300 [&_svg]:animate-spin" },
  ready: { icon: CircleCheck, className: "bg-emerald-500/10 text-emerald-700 dark:text-emerald-300" },
  attention: { icon: TriangleAlert, className: "bg-amber-500/10 text-amber-700 dark:text-amber-300" },
  unknown: { icon: TriangleAlert, className: "bg-muted text-muted-foreground" },
};

function StatusBadge({ status }: { status: PreStartCheckStatus }) {
  const { t } = useTranslation();
  const { icon: Icon, className } = BADGES[status];
  return (
    <span
      className={mergeClassNames("inline-flex shrink-0 items-center gap-1 rounded-full px-2 py-0.5 text-xs font-medium", className)}
      data-testid="pre-start-status"
    >
      <Icon className="h-3.5 w-3.5" aria-hidden />
      {t(`interview.preStartCheck.status.${status}`)}
    </span>
  );
}

/**
 * The checklist before a session starts: whether the permissions and capabilities the chosen
 * audio mode needs are in place. It informs; it never blocks the start.
 */
export function PreStartCheck({ isWrittenTest, sourceMode, isDesktopEnvironment, className }: PreStartCheckProps) {
  const { t } = useTranslation();
  const [isDesktop] = useState(() => isDesktopEnvironment ?? isDesktopShell());
  const [checker] = useState(
    () =>
      new PreStartChecker({
        isDesktop,
        platform: checklistPlatform(),
        loadPermissions,
        getWindowsPreflightStatus,
      }),
  );
  const state = useSyncExternalStore(checker.subscribe, checker.getSnapshot);

  useEffect(() => {
    void checker.refresh();
    const onFocus = () => void checker.refresh();
    window.addEventListener("focus", onFocus);
    return () => window.removeEventListener("focus", onFocus);
  }, [checker]);

  const items = useMemo(
    () =>
      buildChecklist(
        {
          isDesktop,
          platform: checker.platform,
          isWrittenTest,
          sourceMode,
          permissions: state.permissions,
          report: state.report,
          refreshing: state.refreshing,
        },
        t("interview.preStartCheck.windows.unknownError"),
      ),
    [checker, isDesktop, isWrittenTest, sourceMode, state, t],
  );
  const ready = items.filter((item) => item.status === "ready").length;

  return (
    <section className={mergeClassNames("flex flex-col gap-3 rounded-lg border p-4", className)} data-testid="pre-start-check">
      <header className="flex items-start gap-3">
        <div className="min-w-0 flex-1">
          <div className="flex flex-wrap items-baseline gap-x-2">
            <h2 className="text-sm font-semibold">{t("interview.preStartCheck.title")}</h2>
            <span className="text-xs text-muted-foreground" data-testid="pre-start-summary">
              {t("interview.preStartCheck.readySummary", { ready, total: items.length })}
            </span>
          </div>
          <p className="text-xs text-muted-foreground">{t("interview.preStartCheck.nonBlocking")}</p>
        </div>
        <Button
          type="button"
          variant="outline"
          size="sm"
          className="hidden sm:inline-flex"
          disabled={state.refreshing}
          onClick={() => void checker.refresh()}
          data-testid="pre-start-refresh"
        >
          <RefreshCw className={mergeClassNames(state.refreshing && "animate-spin")} aria-hidden />
          {t("interview.preStartCheck.actions.refresh")}
        </Button>
      </header>
      <ul className="flex flex-col divide-y">
        {items.map((item) => (
          <CheckItemRow
            key={item.id}
            item={item}
            busy={item.permission !== undefined && state.pending === item.permission}
            onAllow={() => item.permission && void checker.request(item.permission)}
          />
        ))}
      </ul>
    </section>
  );
}

function CheckItemRow({ item, busy, onAllow }: { item: PreStartCheckItem; busy: boolean; onAllow(): void }) {
  const { t } = useTranslation();
  const Icon = ICONS[item.id];
  return (
    <li className="flex items-center gap-3 py-2.5 first:pt-0 last:pb-0" data-testid={`pre-start-item-${item.id}`} data-status={item.status}>
      <span className="flex h-8 w-8 shrink-0 items-center justify-center rounded-full bg-muted">
        <Icon className="h-4 w-4" aria-hidden />
      </span>
      <div className="min-w-0 flex-1">
        <p className="text-sm font-medium">{t(item.titleKey)}</p>
        <p className="text-xs text-muted-foreground">{t(item.description.key, item.description.values)}</p>
      </div>
      <StatusBadge status={item.status} />
      {item.permission && (
        <Button type="button" size="sm" variant="secondary" disabled={busy} onClick={onAllow} data-testid={`pre-start-allow-${item.id}`}>
          {busy && <Loader2 className="animate-spin" aria-hidden />}
          {t("interview.preStartCheck.actions.authorize")}
        </Button>
      )}
    </li>
  );
}
