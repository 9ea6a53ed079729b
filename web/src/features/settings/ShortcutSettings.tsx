import { useEffect, useState, type KeyboardEvent } from "react";
import { RotateCcw } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useLocation } from "react-router-dom";
import { toast } from "sonner";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import {
  SHORTCUT_CONFIG_CHANGED_EVENT,
  SHORTCUT_DEFINITIONS,
  findDuplicateShortcuts,
  formatShortcutForDisplay,
  getShortcut,
  loadShortcutConfig,
  notifyShortcutConfigChanged,
  saveShortcutConfig,
  shortcutFromKeyboardEvent,
  type ShortcutAction,
  type ShortcutConfig,
  type ShortcutConfigChangedDetail,
  type ShortcutDefinition,
  type ShortcutPlatform,
} from "@/features/shortcuts";
import { mergeClassNames } from "@/lib/utils";
import { editShortcut, resetShortcuts, shortcutStatusLine, type StatusTone } from "./shortcutRules";
import { useWindowControlsState } from "./windowControlsStore";

const TONE_CLASS: Record<StatusTone, string> = {
  error: "text-destructive",
  warning: "text-amber-600 dark:text-amber-400",
  muted: "text-muted-foreground",
  success: "text-emerald-600 dark:text-emerald-400",
};

function save(config: ShortcutConfig): boolean {
  try {
    saveShortcutConfig(config);
    return true;
  } catch (error) {
    console.error("Failed to save shortcut configuration:", error);
    return false;
  }
}

/** The stored configuration, saved back once in its current form and kept current through change events. */
export function useShortcutConfig(platform: ShortcutPlatform): [ShortcutConfig, (config: ShortcutConfig) => void] {
  const [config, setConfig] = useState<ShortcutConfig>(() => loadShortcutConfig(platform));
  useEffect(() => {
    // Saving once stamps the current version on a configuration an older release wrote.
    save(loadShortcutConfig(platform));
    const onChange = (event: Event) => {
      const detail = (event as CustomEvent<ShortcutConfigChangedDetail>).detail;
      setConfig(detail?.config ?? loadShortcutConfig(platform));
    };
    window.addEventListener(SHORTCUT_CONFIG_CHANGED_EVENT, onChange);
    return () => window.removeEventListener(SHORTCUT_CONFIG_CHANGED_EVENT, onChange);
  }, [platform]);
  return [config, setConfig];
}

export interface ShortcutSettingsProps {
  config: ShortcutConfig;
  onConfigChange: (config: ShortcutConfig) => void;
  platform: ShortcutPlatform;
  isDesktop: boolean;
  /** While the taskbar icon is hidden the show/hide shortcut is the way back and stays as it is. */
  taskbarHidden: boolean;
}

export function ShortcutSettings({ config, onConfigChange: setConfig, platform, isDesktop, taskbarHidden }: ShortcutSettingsProps) {
  const { t } = useTranslation();
  const { pathname } = useLocation();
  const { shortcutStatuses } = useWindowControlsState();

  const refuse = () => toast.error(t("window.showIconsBeforeChangingRecovery"));

  const apply = (action: ShortcutAction, shortcut: string) => {
    const edit = editShortcut(config, action, shortcut, platform, taskbarHidden);
    if (edit.kind === "recoveryLocked") return refuse();
    if (edit.kind === "unchanged") return;
    setConfig(edit.config);
    save(edit.config);
    notifyShortcutConfigChanged({ key: action, value: edit.value, oldValue: edit.oldValue, config: edit.config });
  };

  const reset = () => {
    const result = resetShortcuts(platform, taskbarHidden);
    if (result.kind === "recoveryLocked") return refuse();
    setConfig(result.config);
    save(result.config);
    notifyShortcutConfigChanged({ reset: true, config: result.config });
  };

  const duplicates = findDuplicateShortcuts(config, platform);
  const context = { config, platform, isDesktop, pathname, statuses: shortcutStatuses };

  return (
    <section className="space-y-3" aria-labelledby="settings-shortcuts-title">
      <div className="flex items-center justify-between gap-3">
        <h3 id="settings-shortcuts-title" className="text-sm font-medium">
          {t("shortcuts.title")}
        </h3>
        <Button type="button" variant="outline" size="sm" onClick={reset}>
          <RotateCcw aria-hidden="true" />
          {t("shortcuts.resetToDefault")}
        </Button>
      </div>
      <ul className="divide-y rounded-lg border">
        {SHORTCUT_DEFINITIONS.map((definition) => (
          <ShortcutRow
            key={definition.action}
            definition={definition}
            shortcut={formatShortcutForDisplay(getShortcut(config, definition.action, platform), platform)}
            line={shortcutStatusLine(definition, duplicates, context)}
            onCapture={(event) => {
              const shortcut = shortcutFromKeyboardEvent(event, platform);
              if (shortcut) apply(definition.action, shortcut);
            }}
          />
        ))}
      </ul>
    </section>
  );
}

interface ShortcutRowProps {
  definition: ShortcutDefinition;
  shortcut: string;
  line: ReturnType<typeof shortcutStatusLine>;
  onCapture: (event: KeyboardEvent<HTMLInputElement>) => void;
}

/** Keys that keep their usual meaning when pressed alone: leaving the field, closing the dialog. */
const NAVIGATION_KEYS = new Set(["Tab", "Escape"]);

function ShortcutRow({ definition, shortcut, line, onCapture }: ShortcutRowProps) {
  const { t } = useTranslation();
  const { action, labelKey, scope } = definition;
  const inputId = `shortcut-${action}`;
  const flagged = line?.tone === "error";
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    const bare = !event.ctrlKey && !event.metaKey && !event.altKey && !event.shiftKey;
    if (bare && NAVIGATION_KEYS.has(event.key)) return;
    event.preventDefault();
    onCapture(event);
  };
  return (
    <li className="grid gap-2 px-3 py-3 sm:grid-cols-[1fr_11rem] sm:items-center" data-action={action}>
      <div className="min-w-0 space-y-1">
        <div className="flex flex-wrap items-center gap-2">
          <label htmlFor={inputId} className="text-sm">
            {t(labelKey)}
          </label>
          <span className="rounded-full border px-2 py-0.5 text-[11px] leading-none text-muted-foreground">
            {t(scope === "global" ? "shortcuts.scope.global" : "shortcuts.scope.interview")}
          </span>
        </div>
        {line && (
          <p className={mergeClassNames("text-xs", TONE_CLASS[line.tone])} data-status={line.key}>
            {t(line.key)}
          </p>
        )}
      </div>
      <Input
        id={inputId}
        readOnly
        value={shortcut}
        placeholder={t("settings.shortcutPlaceholder")}
        onKeyDown={onKeyDown}
        aria-invalid={flagged || undefined}
        className={mergeClassNames("cursor-pointer text-center font-mono caret-transparent", flagged && "border-destructive")}
      />
    </li>
  );
}
