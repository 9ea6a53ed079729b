const LONG_DATE = new Intl.DateTimeFormat("en-US", { year: "numeric", month: "long", day: "numeric" });

/** "December 14, 2026" whatever the interface language; the text as given when it is no date. */
export function formatReleaseDate(text: string): string {
  const time = Date.parse(text);
  return Number.isNaN(time) ? text : LONG_DATE.format(time);
}
