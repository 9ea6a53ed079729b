/**
 * The levels the device chips show. Levels arrive with the capture's chunks (five a second); the
 * chips redraw on a clock of their own, and a level that stopped arriving fades to zero instead
 * of freezing the meter at its last value.
 */
import { smoothAudioLevel } from "./audioLevel";
import type { AudioDeviceSource } from "./deviceList";

export const CHIP_LEVEL_REFRESH_MS = 150;
export const CHIP_LEVEL_MAX_AGE_MS = 500;

interface StoredLevel {
  level: number;
  at: number;
}

export interface ChipLevelConditions {
  muted: boolean;
  recording: boolean;
}

export class ChipLevels {
  private readonly stored = new Map<AudioDeviceSource, StoredLevel>();

  set(source: AudioDeviceSource, level: number, now: number): void {
    const previous = this.stored.get(source)?.level ?? 0;
    this.stored.set(source, { level: smoothAudioLevel(previous, level), at: now });
  }

  reset(source?: AudioDeviceSource): void {
    if (source) this.stored.delete(source);
    else this.stored.clear();
  }

  shown(source: AudioDeviceSource, now: number, { muted, recording }: ChipLevelConditions): number {
    const stored = this.stored.get(source);
    if (muted || !recording || !stored || now - stored.at >= CHIP_LEVEL_MAX_AGE_MS) return 0;
    return stored.level;
  }
}
