export const HUB_TABS = ["interview", "written", "mock"] as const;
export type HubTab = (typeof HUB_TABS)[number];

/** The tab named by the query; anything else, or nothing, is the interview tab. */
export function normalizeHubTab(value: string | null | undefined): HubTab {
  return (HUB_TABS as readonly string[]).includes(value ?? "") ? (value as HubTab) : "interview";
}

/** The query with `tab` set and every other parameter kept. */
export function withHubTab(search: string, tab: HubTab): string {
  const query = new URLSearchParams(search);
  query.set("tab", tab);
  return `?${query.toString()}`;
}

/**
 * The catalogue key of a card or section text given as a path under the hub's group: phones in a
 * browser get the shorter texts of the compact group.
 */
export function hubTextKey(path: string, compact: boolean): string {
  return compact ? `mobileCopilot.compact.${path}` : `mobileCopilot.${path}`;
}
