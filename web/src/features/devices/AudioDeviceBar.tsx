import { forwardRef, useCallback, useEffect, useImperativeHandle, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { Check, ChevronDown, Mic, RefreshCw, Volume2 } from "lucide-react";
import { toast } from "sonner";
import { Button } from "@/components/ui/button";
import { Popover, PopoverContent, PopoverTrigger } from "@/components/ui/popover";
import { mergeClassNames } from "@/lib/utils";
import { CHIP_LEVEL_REFRESH_MS, ChipLevels } from "./chipLevels";
import {
  buildDeviceOptions,
  findDefaultEntry,
  normalizeDeviceChoice,
  type AudioDeviceEntry,
  type AudioDeviceSource,
} from "./deviceList";
import { defaultDeviceLabel, deviceOptionLabel, SOURCE_TITLE_KEYS } from "./deviceLabels";
import { LevelMeter } from "./LevelMeter";
import { useAudioDevices } from "./useAudioDevices";

export interface AudioDeviceBarHandle {
  setLevel(source: AudioDeviceSource, level: number): void;
  /** Both sources when none is given. */
  reset(source?: AudioDeviceSource): void;
}

export interface AudioDeviceBarProps {
  showSystem: boolean;
  muted?: boolean;
  systemDeviceId?: string;
  microphoneDeviceId?: string;
  recording: Record<AudioDeviceSource, boolean>;
  /** The source whose device is being switched, if any. */
  switching?: AudioDeviceSource | null;
  /** Switches a source to a device; no id means the system default. Rejects when it failed. */
  onChange(source: AudioDeviceSource, id: string | undefined): Promise<unknown>;
  className?: string;
}

type Remembered = Partial<Record<AudioDeviceSource, AudioDeviceEntry>>;

const ICONS = { system: Volume2, microphone: Mic } as const;

/**
 * One chip per audio source while a session records: its device, a level meter, and a popover to
 * switch devices or reconnect the current one. The page feeds the levels; the bar only draws them.
 */
export const AudioDeviceBar = forwardRef<AudioDeviceBarHandle, AudioDeviceBarProps>(function AudioDeviceBar(
  { showSystem, muted = false, systemDeviceId, microphoneDeviceId, recording, switching = null, onChange, className },
  ref,
) {
  const { t } = useTranslation();
  const { devices, loading, refresh, isMac, isDesktop } = useAudioDevices();
  const levelsRef = useRef(new ChipLevels());
  const [shown, setShown] = useState<Record<AudioDeviceSource, number>>({ system: 0, microphone: 0 });
  const [openSource, setOpenSource] = useState<AudioDeviceSource | null>(null);
  const [remembered, setRemembered] = useState<Remembered>({});
  const automaticSystem = isDesktop && isMac;

  useImperativeHandle(
    ref,
    () => ({
      setLevel: (source, level) => levelsRef.current.set(source, level, Date.now()),
      reset: (source) => levelsRef.current.reset(source),
    }),
    [],
  );

  const conditions = useRef({ muted, recording });
  conditions.current = { muted, recording };
  useEffect(() => {
    const timer = setInterval(() => {
      const now = Date.now();
      const { muted: isMuted, recording: isRecording } = conditions.current;
      const next = {
        system: levelsRef.current.shown("system", now, { muted: isMuted, recording: isRecording.system }),
        microphone: levelsRef.current.shown("microphone", now, { muted: isMuted, recording: isRecording.microphone }),
      };
      setShown((previous) => (previous.system === next.system && previous.microphone === next.microphone ? previous : next));
    }, CHIP_LEVEL_REFRESH_MS);
    return () => clearInterval(timer);
  }, []);

  // The first default device seen names the default choice, so the chip does not jump to another
  // name when the system's default changes under a running capture.
  useEffect(() => {
    setRemembered((previous) => {
      const system = previous.system ?? findDefaultEntry(devices.system);
      const microphone = previous.microphone ?? findDefaultEntry(devices.microphone);
      return system === previous.system && microphone === previous.microphone ? previous : { system, microphone };
    });
  }, [devices]);

  const choose = useCallback(
    async (source: AudioDeviceSource, id: string | undefined) => {
      try {
        await onChange(source, normalizeDeviceChoice(id));
        setOpenSource(null);
        setRemembered((previous) => ({ ...previous, [source]: findDefaultEntry(devices[source]) }));
      } catch (error) {
        console.warn("Switching the audio device failed:", error);
        toast.error(t("interview.audioDevices.switchFailed"));
      } finally {
        void refresh();
      }
    },
    [devices, onChange, refresh, t],
  );

  const sources: AudioDeviceSource[] = showSystem ? ["system", "microphone"] : ["microphone"];

  return (
    <div className={mergeClassNames("flex flex-wrap items-center gap-2", className)} data-testid="audio-device-bar">
      {sources.map((source) => {
        const chosen = normalizeDeviceChoice(source === "system" ? systemDeviceId : microphoneDeviceId);
        const entries = devices[source];
        const isAutomatic = source === "system" && automaticSystem;
        const options = buildDeviceOptions(entries, chosen).filter((option) => option.kind !== "default");
        const chosenEntry = chosen ? entries.find((entry) => entry.id === chosen) : undefined;
        const defaultName = remembered[source]?.name || undefined;
        const deviceName = isAutomatic
          ? t("interview.audioDevices.macAutomatic")
          : chosen
            ? chosenEntry?.name || t("interview.audioDevices.unavailable")
            : defaultDeviceLabel(t, defaultName);
        const isSourceRecording = recording[source];
        const busy = loading || switching !== null;
        const Icon = ICONS[source];
        return (
          <Popover
            key={source}
            open={openSource === source}
            onOpenChange={(open) => {
              setOpenSource(open ? source : null);
              if (open) void refresh();
            }}
          >
            <PopoverTrigger asChild>
              <button
                type="button"
                className="flex w-full min-w-0 items-center gap-2 rounded-lg sm:w-56 border bg-background px-2.5 py-2 text-left hover:bg-accent focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
                data-testid={`device-chip-${source}`}
                data-recording={isSourceRecording || undefined}
              >
                <Icon className="h-4 w-4 shrink-0 text-muted-foreground" aria-hidden />
                <span className="flex min-w-0 flex-1 flex-col gap-0.5">
                  <span className="text-xs font-medium leading-tight">{t(SOURCE_TITLE_KEYS[source])}</span>
                  <span className="truncate text-[11px] leading-tight text-muted-foreground" data-testid={`device-chip-${source}-name`}>
                    {deviceName}
                  </span>
                  <LevelMeter level={shown[source]} muted={muted || !isSourceRecording} className="mt-1" barClassName="h-1.5" />
                </span>
                <ChevronDown className="h-3.5 w-3.5 shrink-0 text-muted-foreground" aria-hidden />
              </button>
            </PopoverTrigger>
            <PopoverContent align="start" className="w-72 p-2" data-testid={`device-popover-${source}`}>
              <p className="px-2 pb-1.5 pt-1 text-xs font-medium text-muted-foreground">{t(SOURCE_TITLE_KEYS[source])}</p>
              <div className="flex max-h-64 flex-col gap-0.5 overflow-y-auto" role="group">
                {isAutomatic ? (
                  <DeviceEntryButton label={t("interview.audioCheck.defaultDevice")} pressed disabled onClick={() => undefined} />
                ) : (
                  <>
                    <DeviceEntryButton
                      label={defaultDeviceLabel(t, defaultName)}
                      pressed={!chosen}
                      disabled={busy}
                      onClick={() => void choose(source, undefined)}
                    />
                    {options
                      .filter((option) => option.kind === "device")
                      .map((option) => (
                        <DeviceEntryButton
                          key={option.value}
                          label={deviceOptionLabel(t, option, source)}
                          pressed={chosen === option.value}
                          disabled={busy}
                          onClick={() => void choose(source, option.value)}
                        />
                      ))}
                  </>
                )}
              </div>
              <div className="mt-1.5 border-t pt-1.5">
                <Button
                  type="button"
                  variant="ghost"
                  size="sm"
                  className="w-full justify-start"
                  disabled={switching !== null}
                  onClick={() => void choose(source, isAutomatic ? undefined : chosen)}
                  data-testid={`device-reconnect-${source}`}
                >
                  <RefreshCw className={mergeClassNames(switching === source && "animate-spin")} aria-hidden />
                  {switching === source ? t("interview.audioDevices.reconnecting") : t("interview.audioDevices.reconnect")}
                </Button>
              </div>
            </PopoverContent>
          </Popover>
        );
      })}
    </div>
  );
});

function DeviceEntryButton({
  label,
  pressed,
  disabled,
  onClick,
}: {
  label: string;
  pressed: boolean;
  disabled: boolean;
  onClick(): void;
}) {
  return (
    <button
      type="button"
      aria-pressed={pressed}
      disabled={disabled}
      onClick={onClick}
      className="flex min-h-11 w-full items-center gap-2 rounded-md px-2 py-1.5 text-left text-sm hover:bg-accent disabled:pointer-events-none disabled:opacity-50 md:min-h-8"
    >
      <Check className={mergeClassNames("h-4 w-4 shrink-0", !pressed && "invisible")} aria-hidden />
      <span className="truncate">{label}</span>
    </button>
  );
}
