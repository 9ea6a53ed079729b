/**
 * The encouraging line of the home page: a different phrase on every visit, never the same one
 * twice in a row within a browser tab.
 */

export const MOTIVATION_STORAGE_KEY = "brevanto-home-motivation";

/**
 * A random index in 0..count-1 other than `previous` whenever that is possible. `previous`
 * only counts when it is a whole number in range; each other index is equally likely.
 */
export function pickRandomIndex(count: number, previous: number, random: () => number = Math.random): number {
  if (!(count >= 2)) return 0;
  const whole = Math.floor(count);
  const restricted = Number.isInteger(previous) && previous >= 0 && previous < whole;
  const choices = restricted ? whole - 1 : whole;
  // A source that breaks its [0, 1) promise must still give an index in range.
  let index = Math.min(Math.floor(random() * choices), choices - 1);
  if (restricted && index >= previous) index += 1;
  return Math.max(0, index);
}

type SessionStore = Pick<Storage, "getItem" | "setItem">;

function sessionStore(): SessionStore | null {
  try {
    return typeof window === "undefined" ? null : window.sessionStorage;
  } catch {
    return null;
  }
}

export function readPreviousMotivation(storage: SessionStore | null = sessionStore()): number {
  try {
    const text = storage?.getItem(MOTIVATION_STORAGE_KEY);
    if (text === null || text === undefined || text.trim() === "") return -1;
    const value = Number(text);
    return Number.isNaN(value) ? -1 : value;
  } catch {
    return -1;
  }
}

/** Picks this visit's phrase and remembers it for the next visit in this tab. */
export function chooseMotivation(
  count: number,
  storage: SessionStore | null = sessionStore(),
  random: () => number = Math.random,
): number {
  const index = pickRandomIndex(count, readPreviousMotivation(storage), random);
  try {
    storage?.setItem(MOTIVATION_STORAGE_KEY, String(index));
  } catch {
    // Only the next visit's variety is lost.
  }
  return index;
}

/** The phrase list as the catalogue holds it: only texts count; anything else gives no line. */
export function motivationPhrases(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : [];
}

/**
 * On `html` from the moment the page's start script has picked this page load's phrase (to paint
 * it in the first screen it shows before React) until the home page has taken it over.
 */
export const OPENING_MOTIVATION_ATTRIBUTE = "data-opening-motivation";

function rootElement(): HTMLElement | null {
  return typeof document === "undefined" ? null : document.documentElement;
}

/** Picks this page load's phrase ahead of the home page, which then shows the same one. */
export function pickOpeningMotivation(count: number, root: HTMLElement | null = rootElement()): number {
  const index = chooseMotivation(count);
  root?.setAttribute(OPENING_MOTIVATION_ATTRIBUTE, String(index));
  return index;
}

/** The phrase the start script already painted, when it is one of `count`; else null. */
export function openingMotivation(count: number, root: HTMLElement | null = rootElement()): number | null {
  const text = root?.getAttribute(OPENING_MOTIVATION_ATTRIBUTE);
  if (text === null || text === undefined || text === "") return null;
  const index = Number(text);
  return Number.isInteger(index) && index >= 0 && index < count ? index : null;
}

/** Once the home page shows the painted phrase, its later visits pick their own again. */
export function releaseOpeningMotivation(root: HTMLElement | null = rootElement()): void {
  root?.removeAttribute(OPENING_MOTIVATION_ATTRIBUTE);
}
