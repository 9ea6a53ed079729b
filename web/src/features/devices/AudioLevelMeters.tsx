import { forwardRef, useEffect, useImperativeHandle, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { mergeClassNames } from "@/lib/utils";
import { smoothAudioLevel } from "./audioLevel";
import type { AudioDeviceSource } from "./deviceList";
import { LevelMeter } from "./LevelMeter";
import { SOURCE_TITLE_KEYS } from "./deviceLabels";

export interface AudioLevelMetersHandle {
  setLevel(kind: AudioDeviceSource, level: number): void;
  reset(): void;
}

export interface AudioLevelMetersProps {
  showSystem: boolean;
  muted?: boolean;
  compact?: boolean;
  className?: string;
  meterClassName?: string;
  barClassName?: string;
  showLabels?: boolean;
}

type Levels = Record<AudioDeviceSource, number>;

/** Smaller moves than this are not worth a render. */
export const METER_REDRAW_STEP = 0.005;

/**
 * Copies the smoothed targets into what is shown, unless neither moved enough to be seen.
 * Returns the same object when nothing changes, so the state update is skipped.
 */
export function nextShownLevels(shown: Levels, target: Levels): Levels {
  const moved =
    Math.abs(target.system - shown.system) >= METER_REDRAW_STEP ||
    Math.abs(target.microphone - shown.microphone) >= METER_REDRAW_STEP;
  return moved ? { ...target } : shown;
}

/** The system-audio and microphone meters side by side, redrawn at most once per animation frame. */
export const AudioLevelMeters = forwardRef<AudioLevelMetersHandle, AudioLevelMetersProps>(function AudioLevelMeters(
  { showSystem, muted = false, compact = false, className, meterClassName, barClassName, showLabels = true },
  ref,
) {
  const { t } = useTranslation();
  const [shown, setShown] = useState<Levels>({ system: 0, microphone: 0 });
  const target = useRef<Levels>({ system: 0, microphone: 0 });
  const frame = useRef<number | null>(null);

  useImperativeHandle(
    ref,
    () => ({
      setLevel: (kind, level) => {
        target.current = { ...target.current, [kind]: smoothAudioLevel(target.current[kind], level) };
        if (frame.current !== null) return;
        frame.current = requestAnimationFrame(() => {
          frame.current = null;
          setShown((previous) => nextShownLevels(previous, target.current));
        });
      },
      reset: () => {
        if (frame.current !== null) cancelAnimationFrame(frame.current);
        frame.current = null;
        target.current = { system: 0, microphone: 0 };
        setShown({ system: 0, microphone: 0 });
      },
    }),
    [],
  );

  useEffect(
    () => () => {
      if (frame.current !== null) cancelAnimationFrame(frame.current);
    },
    [],
  );

  const bar = (kind: AudioDeviceSource) =>
    mergeClassNames(compact ? "h-1" : "h-2", compact && (kind === "system" ? "w-12" : "w-16"), barClassName);

  return (
    <div className={mergeClassNames("flex items-center", compact ? "gap-2" : "gap-4", className)} data-testid="audio-level-meters">
      {showSystem && (
        <LevelMeter
          level={shown.system}
          muted={muted}
          label={showLabels ? t(SOURCE_TITLE_KEYS.system) : undefined}
          className={meterClassName}
          barClassName={bar("system")}
        />
      )}
      <LevelMeter
        level={shown.microphone}
        muted={muted}
        label={showLabels ? t(SOURCE_TITLE_KEYS.microphone) : undefined}
        className={meterClassName}
        barClassName={bar("microphone")}
      />
    </div>
  );
});
