import { useEffect, useRef, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Circle, CircleCheck, CircleX, Loader2, Mic, Volume2 } from "lucide-react";
import { QuestionSource, type QuestionSourceValue } from "@/api/enums";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { mergeClassNames } from "@/lib/utils";
import type { CheckMessage, CheckRow, CheckSource } from "./audioCheck";
import { normalizeDeviceChoice } from "./deviceList";
import { DeviceSelect } from "./DeviceSelect";
import { LevelMeter } from "./LevelMeter";
import { SOURCE_TITLE_KEYS } from "./deviceLabels";
import { useAudioCheck } from "./useAudioCheck";
import { useAudioDevices } from "./useAudioDevices";

export interface AudioCheckPanelProps {
  /** System audio mode checks system audio and the microphone; any other source only the microphone. */
  sourceMode: QuestionSourceValue | number;
  /** Starts that source's test once each time it is set. */
  autoStart?: CheckSource;
  systemDeviceId?: string;
  microphoneDeviceId?: string;
  onSystemDeviceChange?(id: string | undefined): void;
  onMicrophoneDeviceChange?(id: string | undefined): void;
  showHeader?: boolean;
  className?: string;
}

const DESCRIPTION_KEYS: Record<CheckSource, string> = {
  system: "interview.audioCheck.systemDescription",
  microphone: "interview.audioCheck.microphoneDescription",
};

function StatusIcon({ status }: { status: CheckRow["status"] }) {
  switch (status) {
    case "checking":
      return <Loader2 className="h-4 w-4 animate-spin text-sky-500" aria-hidden />;
    case "passed":
      return <CircleCheck className="h-4 w-4 text-emerald-500" aria-hidden />;
    case "failed":
      return <CircleX className="h-4 w-4 text-amber-500" aria-hidden />;
    default:
      return <Circle className="h-4 w-4 text-muted-foreground/50" aria-hidden />;
  }
}

function CheckRowView({
  source,
  row,
  onToggle,
}: {
  source: CheckSource;
  row: CheckRow;
  onToggle(): void;
}) {
  const { t } = useTranslation();
  const Icon = source === "system" ? Volume2 : Mic;
  const message = messageText(t, row.message);
  return (
    <div className="flex flex-col gap-2 rounded-lg border p-3" data-testid={`audio-check-${source}`} data-status={row.status}>
      <div className="flex items-start gap-3">
        <span className="mt-0.5 flex h-8 w-8 shrink-0 items-center justify-center rounded-full bg-muted">
          <Icon className="h-4 w-4" aria-hidden />
        </span>
        <div className="min-w-0 flex-1">
          <div className="flex items-center gap-1.5">
            <span className="text-sm font-medium">{t(SOURCE_TITLE_KEYS[source])}</span>
            <StatusIcon status={row.status} />
          </div>
          <p className="text-xs text-muted-foreground">{t(DESCRIPTION_KEYS[source])}</p>
        </div>
        <Button
          type="button"
          size="sm"
          variant={row.running ? "secondary" : "outline"}
          onClick={onToggle}
          data-testid={`audio-check-${source}-toggle`}
        >
          {row.running ? t("interview.audioCheck.stopTest") : t("interview.audioCheck.startTest")}
        </Button>
      </div>
      <LevelMeter level={row.level} muted={!row.running} />
      {message && (
        <p
          className={mergeClassNames("text-xs", row.status === "failed" ? "text-amber-600 dark:text-amber-400" : "text-muted-foreground")}
          data-testid={`audio-check-${source}-message`}
        >
          {message}
        </p>
      )}
    </div>
  );
}

function messageText(t: (key: string) => string, message: CheckMessage | undefined): ReactNode {
  if (!message) return null;
  return "key" in message ? t(message.key) : message.text;
}

/**
 * Optional checks before a session: play the test sound and watch system audio arrive, speak and
 * watch the microphone. Each row passes as soon as it hears signal.
 */
export function AudioCheckPanel({
  sourceMode,
  autoStart,
  systemDeviceId,
  microphoneDeviceId,
  onSystemDeviceChange,
  onMicrophoneDeviceChange,
  showHeader = true,
  className,
}: AudioCheckPanelProps) {
  const { t } = useTranslation();
  const { devices, refresh, isMac, isDesktop } = useAudioDevices();
  const { runner, snapshot } = useAudioCheck(() => void refresh());
  const systemMode = sourceMode === QuestionSource.QuestionSourceSystemVolume;
  // The Mac path captures the whole machine's output: no device to pick.
  const automaticSystem = isDesktop && isMac;

  const deviceFor = (source: CheckSource) =>
    source === "system" ? (automaticSystem ? undefined : normalizeDeviceChoice(systemDeviceId)) : normalizeDeviceChoice(microphoneDeviceId);

  // Results measured with another device or mode say nothing about the new one.
  useEffect(() => {
    runner.reset();
  }, [runner, sourceMode, systemDeviceId, microphoneDeviceId]);

  const armed = useRef<CheckSource | undefined>(undefined);
  const deviceRef = useRef(deviceFor);
  deviceRef.current = deviceFor;
  useEffect(() => {
    if (autoStart && armed.current !== autoStart) runner.start(autoStart, deviceRef.current(autoStart));
    armed.current = autoStart;
  }, [runner, autoStart]);
  // Leaving stops every test (see useAudioCheck); coming back re-arms the automatic start.
  useEffect(
    () => () => {
      armed.current = undefined;
    },
    [],
  );

  const sources: CheckSource[] = systemMode ? ["system", "microphone"] : ["microphone"];

  return (
    <section className={mergeClassNames("flex flex-col gap-3", className)} data-testid="audio-check-panel">
      {showHeader && (
        <header className="flex flex-col gap-1">
          <div className="flex items-center gap-2">
            <h3 className="text-sm font-semibold">{t("interview.audioCheck.title")}</h3>
            <Badge variant="secondary">{t("interview.audioCheck.optional")}</Badge>
          </div>
          <p className="text-xs text-muted-foreground">
            {systemMode ? t("interview.audioCheck.modeOneDescription") : t("interview.audioCheck.modeTwoDescription")}
          </p>
        </header>
      )}

      <div className="grid gap-3 sm:grid-cols-2">
        {systemMode &&
          (automaticSystem ? (
            <div className="flex min-w-0 flex-col gap-1.5">
              <span className="text-xs text-muted-foreground">{t("interview.audioCheck.systemDevice")}</span>
              <span className="text-sm" data-testid="system-device-automatic">
                {t("interview.audioDevices.macAutomatic")}
              </span>
            </div>
          ) : (
            onSystemDeviceChange && (
              <DeviceSelect
                source="system"
                label={t("interview.audioCheck.systemDevice")}
                entries={devices.system}
                value={systemDeviceId}
                onChange={onSystemDeviceChange}
              />
            )
          ))}
        {onMicrophoneDeviceChange && (
          <DeviceSelect
            source="microphone"
            label={t("interview.audioCheck.microphoneDevice")}
            entries={devices.microphone}
            value={microphoneDeviceId}
            onChange={onMicrophoneDeviceChange}
          />
        )}
      </div>

      {sources.map((source) => (
        <CheckRowView
          key={source}
          source={source}
          row={snapshot[source]}
          onToggle={() => runner.toggle(source, deviceFor(source))}
        />
      ))}
    </section>
  );
}
