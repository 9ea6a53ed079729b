import { useState } from "react";
import { useTranslation } from "react-i18next";
import { LanguageSwitcher } from "@/components/LanguageSwitcher";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { RadioGroup, RadioGroupItem } from "@/components/ui/radio-group";
import { detectPlatform, formatShortcutForDisplay, getShortcut } from "@/features/shortcuts";
import {
  DEFAULT_CONTENT_FONT_SIZE_PX,
  MAX_AUTO_SCREENSHOT_INTERVAL_SECONDS,
  MAX_CONTENT_FONT_SIZE_PX,
  MAX_TTS_SPEED,
  MIN_AUTO_SCREENSHOT_INTERVAL_SECONDS,
  MIN_CONTENT_FONT_SIZE_PX,
  MIN_TTS_SPEED,
  OPACITY_STEPS,
  readAutoScreenshotInterval,
  readContentFontSize,
  readTtsSpeed,
  saveAutoScreenshotInterval,
  saveContentFontSize,
  saveTtsSpeed,
  useOpacity,
} from "@/features/window";
import { isAppTheme, useAppTheme, type AppTheme } from "@/styles/theme";
import { SettingRow, SliderRow, SwitchRow } from "./SettingRow";
import { ShortcutSettings, useShortcutConfig } from "./ShortcutSettings";
import { useWindowControlsState } from "./windowControlsStore";
import { useWindowSettings } from "./useWindowSettings";

export interface SettingsDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

const MIN_OPACITY = OPACITY_STEPS[0];
const MAX_OPACITY = OPACITY_STEPS[OPACITY_STEPS.length - 1];
const THEMES: { value: AppTheme; key: string }[] = [
  { value: "light", key: "window.lightTheme" },
  { value: "dark", key: "window.darkTheme" },
];

/**
 * Stays mounted while closed, so the window's state is read once when the
 * sidebar appears, not each time the dialog opens.
 */
export function SettingsDialog({ open, onOpenChange }: SettingsDialogProps) {
  const { t } = useTranslation();
  const windowSettings = useWindowSettings();
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-xl" overlayClassName="bg-black/20 backdrop-blur-sm">
        <DialogHeader>
          <DialogTitle>{t("window.settings")}</DialogTitle>
          <DialogDescription>{t("window.settingsDescription")}</DialogDescription>
        </DialogHeader>
        <SettingsBody settings={windowSettings} />
      </DialogContent>
    </Dialog>
  );
}

function SettingsBody({ settings }: { settings: ReturnType<typeof useWindowSettings> }) {
  const { t } = useTranslation();
  const { theme, setTheme } = useAppTheme();
  const [fontSize, setFontSize] = useState(readContentFontSize);
  const [platform] = useState(detectPlatform);
  const [shortcutConfig, setShortcutConfig] = useShortcutConfig(platform);
  const { isDesktop, controlError } = settings;
  const recoveryShortcut = formatShortcutForDisplay(getShortcut(shortcutConfig, "toggleMainWindow", platform), platform);

  return (
    <div className="space-y-6" data-testid="settings-body">
      <SettingRow title={t("common.language")}>
        <LanguageSwitcher />
      </SettingRow>

      <SettingRow controlId="settings-theme" title={t("window.appearance")} description={t("window.appearanceDescription")}>
        <RadioGroup
          id="settings-theme"
          aria-labelledby="settings-theme-label"
          className="grid-cols-2"
          value={theme}
          onValueChange={(value) => isAppTheme(value) && setTheme(value)}
        >
          {THEMES.map(({ value, key }) => (
            <label
              key={value}
              className="flex h-11 cursor-pointer items-center gap-2 rounded-md border px-3 text-sm has-[:checked]:border-primary md:h-9"
            >
              <RadioGroupItem value={value} />
              {t(key)}
            </label>
          ))}
        </RadioGroup>
      </SettingRow>

      <SliderRow
        controlId="settings-font-size"
        title={t("window.copilotContentFontSize")}
        value={
          <>
            {fontSize}px
            {fontSize === DEFAULT_CONTENT_FONT_SIZE_PX && ` ${t("window.copilotContentFontSizeDefault")}`}
          </>
        }
        description={t("window.copilotContentFontSizeDescription")}
        min={MIN_CONTENT_FONT_SIZE_PX}
        max={MAX_CONTENT_FONT_SIZE_PX}
        step={1}
        current={fontSize}
        onChange={(value) => setFontSize(saveContentFontSize(value))}
      />

      {isDesktop && <DesktopRows settings={settings} recoveryShortcut={recoveryShortcut} />}

      {controlError && (
        <p role="alert" className="text-sm text-amber-600 dark:text-amber-400">
          {controlError}
        </p>
      )}

      <ShortcutSettings
        config={shortcutConfig}
        onConfigChange={setShortcutConfig}
        platform={platform}
        isDesktop={isDesktop}
        taskbarHidden={settings.skipTaskbar}
      />

      {isDesktop && settings.version && (
        <p className="text-center text-xs text-muted-foreground">
          {t("window.currentVersion")} v{settings.version}
        </p>
      )}
    </div>
  );
}

function opacityCaption(percent: number, t: (key: string) => string): string {
  if (percent === MIN_OPACITY) return ` · ${t("window.opacityNearTransparent")}`;
  if (percent === MAX_OPACITY) return ` · ${t("window.opacityOpaque")}`;
  return "";
}

interface DesktopRowsProps {
  settings: ReturnType<typeof useWindowSettings>;
  /** The show/hide shortcut in display form. */
  recoveryShortcut: string;
}

function DesktopRows({ settings, recoveryShortcut }: DesktopRowsProps) {
  const { t } = useTranslation();
  const { opacityPercent, setOpacityPercent } = useOpacity();
  const { protection } = useWindowControlsState();
  const [ttsSpeed, setTtsSpeed] = useState(readTtsSpeed);
  const [interval, setScreenshotInterval] = useState(readAutoScreenshotInterval);

  const { status } = protection;
  const unsupported = status !== null && !status.supported;
  const failed = !unsupported && status?.reason != null;
  const protectionDescription = unsupported
    ? t("window.screenShareHiddenUnsupportedDescription")
    : failed
      ? t("window.screenShareHiddenFailedDescription")
      : t("window.screenShareHiddenDescription");

  return (
    <>
      <SliderRow
        controlId="settings-opacity"
        title={t("window.transparency")}
        value={`${opacityPercent}%${opacityCaption(opacityPercent, t)}`}
        description={t("window.transparencyDescription")}
        min={MIN_OPACITY}
        max={MAX_OPACITY}
        step={10}
        current={opacityPercent}
        onChange={setOpacityPercent}
        footer={
          <div className="flex justify-between text-xs text-muted-foreground">
            <span>{t("window.moreTransparent")}</span>
            <span>{t("window.moreOpaque")}</span>
          </div>
        }
      />

      <SwitchRow
        controlId="settings-always-on-top"
        title={t("window.alwaysOnTop")}
        description={t("window.alwaysOnTopDescription")}
        checked={settings.alwaysOnTop}
        disabled={!settings.alwaysOnTopReady}
        onCheckedChange={(checked) => void settings.setAlwaysOnTop(checked)}
      />

      <SwitchRow
        controlId="settings-screen-share"
        title={t("window.screenShareHidden")}
        description={<span className={failed ? "text-amber-600 dark:text-amber-400" : undefined}>{protectionDescription}</span>}
        checked={status?.effective ?? false}
        disabled={protection.isPending || status === null || unsupported || !protection.setEnabled}
        onCheckedChange={(checked) => void protection.setEnabled?.(checked)}
      />

      <SwitchRow
        controlId="settings-hide-taskbar"
        title={t("window.hideTaskbar")}
        description={
          <>
            <span className="block">{t("window.hideTaskbarDescription")}</span>
            <span className="block">{t("window.recoveryShortcutHint", { shortcut: recoveryShortcut })}</span>
          </>
        }
        checked={settings.skipTaskbar}
        disabled={settings.skipTaskbarPending}
        onCheckedChange={(checked) => void settings.setSkipTaskbar(checked)}
      />

      <SliderRow
        controlId="settings-tts-speed"
        title={t("window.ttsSpeed")}
        value={`${ttsSpeed.toFixed(1)}x`}
        description={t("window.ttsSpeedDescription")}
        min={MIN_TTS_SPEED}
        max={MAX_TTS_SPEED}
        step={0.1}
        current={ttsSpeed}
        onChange={(value) => setTtsSpeed(saveTtsSpeed(value))}
      />

      <SliderRow
        controlId="settings-screenshot-interval"
        title={t("window.autoScreenshotInterval")}
        value={`${interval}s`}
        description={t("window.autoScreenshotIntervalDescription")}
        min={MIN_AUTO_SCREENSHOT_INTERVAL_SECONDS}
        max={MAX_AUTO_SCREENSHOT_INTERVAL_SECONDS}
        step={1}
        current={interval}
        onChange={(value) => setScreenshotInterval(saveAutoScreenshotInterval(value))}
      />
    </>
  );
}
