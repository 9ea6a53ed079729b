/**
 * The desktop window's first screen (root layout and home page) as markup: the app's own start-up
 * (startApp) renders it, and the markup is what React's first commit put in `#root`, in the state
 * it has before the service has answered anything. The build does this in jsdom with a stand-in
 * for the host's global, so the page can paint the result before its script has run, and React's
 * own first render replaces it without changing what the user sees.
 */
import { createQueryClient } from "@/app/queryClient";
import { startApp } from "@/app/startApp";
import { motivationPhrases } from "@/features/home";
import { catalogueReady, i18n, type UiLanguage } from "@/i18n";
import {
  SESSION_DEPENDENT,
  SHELL_ATTRIBUTE,
  SHELL_HEADING_ATTRIBUTE,
  SHELL_PHRASES_ATTRIBUTE,
  SHELL_PLACEHOLDER_ATTRIBUTE,
} from "./shellMarkers";

/**
 * Starts the app in `#root` and gives back the markup of React's first commit there, taken before
 * any effect has run (the observer's callback comes before the effects' task). The app is
 * unmounted again.
 */
export async function renderFirstScreen(language: UiLanguage): Promise<string> {
  await catalogueReady;
  await i18n.changeLanguage(language);
  const container = document.getElementById("root");
  if (!container) throw new Error("The page has no #root element");
  container.replaceChildren();
  const firstCommit = new Promise<string>((resolve) => {
    const observer = new MutationObserver(() => {
      observer.disconnect();
      resolve(container.innerHTML);
    });
    observer.observe(container, { childList: true, subtree: true, characterData: true, attributes: true });
  });
  const root = await startApp(createQueryClient());
  const markup = await firstCommit;
  root.unmount();
  return markup;
}

function removeComments(root: Node): void {
  const walker = root.ownerDocument!.createTreeWalker(root, NodeFilter.SHOW_COMMENT);
  const comments: Node[] = [];
  while (walker.nextNode()) comments.push(walker.currentNode);
  for (const comment of comments) comment.parentNode?.removeChild(comment);
}

/**
 * Turns rendered markup into the shell: dead to the user (inert, busy, no test ids, no scripts),
 * what the sign-in session decides kept in place but hidden, the heading marked, and the
 * encouraging line carrying its phrases so the page can pick this visit's one as the app does.
 */
export function toShell(markup: string, phrases: readonly string[], doc: Document = document): string {
  const template = doc.createElement("template");
  template.innerHTML = markup;
  const content = template.content;
  for (const script of content.querySelectorAll("script")) script.remove();
  removeComments(content);
  const heading = content.querySelector('[data-testid="home-heading"]');
  if (!heading) throw new Error("The first screen has no home heading");
  heading.setAttribute(SHELL_HEADING_ATTRIBUTE, "");
  const motivation = content.querySelector('[data-testid="home-motivation"] > span');
  if (motivation) motivation.setAttribute(SHELL_PHRASES_ATTRIBUTE, JSON.stringify(phrases));
  for (const element of content.querySelectorAll<HTMLElement>(SESSION_DEPENDENT.join(","))) {
    element.setAttribute(SHELL_PLACEHOLDER_ATTRIBUTE, "");
    element.style.visibility = "hidden";
  }
  for (const element of content.querySelectorAll("[data-testid]")) element.removeAttribute("data-testid");

  // A box-less wrapper: the layout is the same as with React's elements straight in #root.
  const shell = doc.createElement("div");
  shell.setAttribute(SHELL_ATTRIBUTE, "");
  shell.setAttribute("aria-busy", "true");
  shell.setAttribute("inert", "");
  shell.style.display = "contents";
  shell.append(content);
  return shell.outerHTML;
}

/** The shell of every interface language, as the build puts them in the page. */
export async function renderShells(languages: readonly UiLanguage[] = ["en", "zh"]): Promise<Record<string, string>> {
  const shells: Record<string, string> = {};
  for (const language of languages) {
    const markup = await renderFirstScreen(language);
    shells[language] = toShell(markup, motivationPhrases(i18n.t("home.motivational.phrases", { returnObjects: true })));
  }
  return shells;
}
