/**
 * Window opacity preference. The bootstrap page's inline script applies the
 * same rules before the first paint; the two must agree on every stored value.
 */

export const OPACITY_STORAGE_KEY = "app_opacity_percent_v2";
export const LEGACY_OPACITY_STORAGE_KEY = "app_opacity";
export const OPACITY_CSS_VARIABLE = "--app-window-opacity";

export const OPACITY_STEPS = [10, 20, 30, 40, 50, 60, 70, 80, 90, 100] as const;
export const DEFAULT_OPACITY_PERCENT = 100;
export const LEGACY_OPACITY_LEVELS = [60, 70, 80, 90, 100] as const;

/** The step nearest to `steps`' values; a tie goes to the lower one. */
function nearest(value: number, steps: readonly number[]): number {
  let best = steps[0];
  for (const step of steps) {
    if (Math.abs(step - value) < Math.abs(best - value)) best = step;
  }
  return best;
}

export function snapOpacityPercent(value: number): number {
  if (!Number.isFinite(value)) return DEFAULT_OPACITY_PERCENT;
  return nearest(value, OPACITY_STEPS);
}

/** A 10 % window is practically invisible, so it is drawn at 20 %. */
export function displayedOpacityPercent(value: number): number {
  const step = snapOpacityPercent(value);
  return step === 10 ? 20 : step;
}

export function stepOpacity(percent: number, delta: number): number {
  const index = OPACITY_STEPS.indexOf(snapOpacityPercent(percent) as (typeof OPACITY_STEPS)[number]);
  const next = Math.min(OPACITY_STEPS.length - 1, Math.max(0, index + Math.trunc(delta)));
  return OPACITY_STEPS[next];
}

/** Older versions stored either a percent (above 5) or a level from 1 to 5. */
export function convertLegacyOpacity(value: number): number {
  if (!Number.isFinite(value)) return DEFAULT_OPACITY_PERCENT;
  if (value > 5) return nearest(value, LEGACY_OPACITY_LEVELS);
  const level = Math.min(5, Math.max(1, Math.round(value)));
  return LEGACY_OPACITY_LEVELS[level - 1];
}

/** Blank or non-numeric text is no number at all (Number("") would be 0). */
function parseStoredNumber(text: string): number | null {
  if (text.trim() === "") return null;
  const value = Number(text);
  return Number.isNaN(value) ? null : value;
}

function storage(): Storage | null {
  try {
    return typeof window === "undefined" ? null : window.localStorage;
  } catch {
    return null;
  }
}

export function loadOpacityPercent(): number {
  const store = storage();
  if (!store) return DEFAULT_OPACITY_PERCENT;

  let stored: string | null;
  let legacy: string | null;
  try {
    stored = store.getItem(OPACITY_STORAGE_KEY);
    legacy = stored === null ? store.getItem(LEGACY_OPACITY_STORAGE_KEY) : null;
  } catch {
    return DEFAULT_OPACITY_PERCENT;
  }

  let percent = DEFAULT_OPACITY_PERCENT;
  if (stored !== null) {
    const value = parseStoredNumber(stored);
    percent = value !== null && (OPACITY_STEPS as readonly number[]).includes(value) ? value : DEFAULT_OPACITY_PERCENT;
  } else if (legacy !== null) {
    const value = parseStoredNumber(legacy);
    percent = value === null ? DEFAULT_OPACITY_PERCENT : convertLegacyOpacity(value);
  } else {
    return DEFAULT_OPACITY_PERCENT;
  }

  try {
    store.setItem(OPACITY_STORAGE_KEY, String(percent));
    store.removeItem(LEGACY_OPACITY_STORAGE_KEY);
  } catch {
    // The value still applies to this page; the next start migrates again.
  }
  return percent;
}

export function saveOpacityPercent(value: number): number {
  const step = snapOpacityPercent(value);
  try {
    window.localStorage.setItem(OPACITY_STORAGE_KEY, String(step));
  } catch {
    // Not stored: the window keeps the new opacity until the page reloads.
  }
  return step;
}
