/**
 * The page's inline script after `#root` (built from this file into index.html): inside the Linux
 * desktop host, when the window opens on the home page with nothing else to show, it puts the
 * prerendered first screen of the interface language in `#root`, so the window paints it while the
 * entry script is still loading. React's first render replaces it (createRoot clears the element).
 * Every rule here is the one the app itself applies, imported from where the app keeps it.
 */
import { pickOpeningMotivation } from "@/features/home/motivation";
import { readSidebarGroups } from "@/features/layout/sidebarGroups";
import { applyUiLanguage, detectUiLanguage, type UiLanguage } from "@/i18n/uiLanguage";
import { isLinuxDesktopShell } from "@/platform/environment";
import { REDIRECTS } from "@/router/redirects";
import { readModalKey } from "@/router/routeTable";
import { applyHostFontStack } from "@/styles/hostFonts";
import { SHELL_PHRASES_ATTRIBUTE, SHELL_TEMPLATE_ATTRIBUTE } from "./shellMarkers";

const HOME = REDIRECTS["/"];

export type PageAddress = Pick<Location, "protocol" | "pathname" | "search">;

/**
 * The language of the shell to show, or null when the first screen would be anything else than
 * the prerendered one: outside the Linux host (other systems draw their own title bar), off the
 * bundled app's own origin, on another address or with a query (a sign-in callback, a referral),
 * with a dialog kept in the history state, or with a sidebar group the user has closed.
 */
export function openingShellLanguage(
  address: PageAddress = window.location,
  historyState: unknown = window.history.state,
): UiLanguage | null {
  if (!isLinuxDesktopShell()) return null;
  const { protocol, pathname, search } = address;
  if (protocol === "http:" || protocol === "https:") return null;
  if (pathname !== HOME && REDIRECTS[pathname] !== HOME) return null;
  if (search !== "") return null;
  // The router keeps its own location state under `usr`.
  const state = typeof historyState === "object" && historyState !== null ? (historyState as { usr?: unknown }).usr : null;
  if (readModalKey(state) !== "") return null;
  if (Object.values(readSidebarGroups()).includes(false)) return null;
  return detectUiLanguage();
}

/** Shows the shell when it applies; the unused templates go either way. Says whether it did. */
export function placeOpeningShell(doc: Document = document, address: PageAddress = window.location): boolean {
  applyHostFontStack();
  const templates = [...doc.querySelectorAll<HTMLTemplateElement>(`template[${SHELL_TEMPLATE_ATTRIBUTE}]`)];
  const language = openingShellLanguage(address);
  const template = templates.find((candidate) => candidate.getAttribute(SHELL_TEMPLATE_ATTRIBUTE) === language);
  const root = doc.getElementById("root");
  for (const unused of templates) unused.remove();
  if (!language || !template || !root || root.firstChild) return false;
  applyUiLanguage(language);
  const shell = doc.importNode(template.content, true);
  // This visit's encouraging line, picked by the home page's own rule, which then keeps it.
  const line = shell.querySelector(`[${SHELL_PHRASES_ATTRIBUTE}]`);
  if (line) {
    const phrases = JSON.parse(line.getAttribute(SHELL_PHRASES_ATTRIBUTE) ?? "[]") as string[];
    line.removeAttribute(SHELL_PHRASES_ATTRIBUTE);
    if (phrases.length > 0) line.textContent = phrases[pickOpeningMotivation(phrases.length)];
  }
  root.append(shell);
  return true;
}

/**
 * Starts the entry module: at once, or, when a shell is showing, from the frame that paints it.
 * WebKit would otherwise run the whole entry (about 150 ms with its parse) before that frame; a
 * script added in a frame callback loads and runs after the frame's paint.
 */
export function startEntry(src: string, afterPaint: boolean, doc: Document = document): void {
  const load = () => {
    const script = doc.createElement("script");
    script.type = "module";
    script.crossOrigin = "";
    script.src = src;
    doc.head.append(script);
  };
  if (afterPaint) requestAnimationFrame(load);
  else load();
}

/** The inline script's whole work: the page must start even if showing the shell went wrong. */
export function openPage(entry: string): void {
  let placed = false;
  try {
    placed = placeOpeningShell();
  } finally {
    startEntry(entry, placed);
  }
}
