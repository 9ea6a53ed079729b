// The shell is React's own first render, built at build time; what can still go wrong is the way
// back: the page showing it (language, the encouraging line) and React taking over. So the test
// builds the shells as the build does, shows one as the page does, starts the app on top of it and
// compares what React's first commit put there with what the shell showed.
import { act } from "@testing-library/react";
import type { Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createQueryClient } from "@/app/queryClient";
import { startApp } from "@/app/startApp";
import { motivationPhrases, OPENING_MOTIVATION_ATTRIBUTE } from "@/features/home";
import { i18n } from "@/i18n";
import { UI_LANGUAGE_STORAGE_KEY, type UiLanguage } from "@/i18n/uiLanguage";
import { installFakeHost, type FakeHost } from "@/platform/fakeHost";
import { renderFirstScreen, toShell } from "./firstScreen";
import { placeOpeningShell } from "./placeShell";
import { SHELL_ATTRIBUTE, SHELL_HEADING_ATTRIBUTE, SHELL_PLACEHOLDER_ATTRIBUTE } from "./shellMarkers";

const FIRST_LOAD_TEST_MS = 30_000;

/** What a user sees in markup: no test ids, shell markers or hidden placeholders; ids from useId made equal. */
function visibleMarkup(html: string): string {
  const template = document.createElement("template");
  template.innerHTML = html;
  const content = template.content;
  for (const shell of content.querySelectorAll(`[${SHELL_ATTRIBUTE}]`)) shell.replaceWith(...shell.childNodes);
  for (const element of content.querySelectorAll<HTMLElement>(`[${SHELL_PLACEHOLDER_ATTRIBUTE}]`)) {
    element.removeAttribute(SHELL_PLACEHOLDER_ATTRIBUTE);
    element.style.removeProperty("visibility");
    if (element.getAttribute("style") === "") element.removeAttribute("style");
  }
  for (const element of content.querySelectorAll("[data-testid]")) element.removeAttribute("data-testid");
  for (const element of content.querySelectorAll(`[${SHELL_HEADING_ATTRIBUTE}]`)) element.removeAttribute(SHELL_HEADING_ATTRIBUTE);
  for (const script of content.querySelectorAll("script")) script.remove();
  const holder = document.createElement("div");
  holder.append(content);
  return holder.innerHTML
    .replace(/<!--.*?-->/g, "")
    .replace(/:r[0-9a-v]+:/g, ":id:")
    .replace(/brevanto-mark-r[0-9a-v]+-/g, "brevanto-mark-id-")
    .replace(/></g, ">\n<");
}

function firstCommitIn(container: HTMLElement): Promise<string> {
  return new Promise((resolve) => {
    const observer = new MutationObserver(() => {
      observer.disconnect();
      resolve(container.innerHTML);
    });
    observer.observe(container, { childList: true, subtree: true, characterData: true, attributes: true });
  });
}

describe("the first-screen shell", () => {
  let host: FakeHost;
  let container: HTMLElement;
  let root: Root | undefined;

  beforeEach(() => {
    host = installFakeHost();
    vi.spyOn(navigator, "platform", "get").mockReturnValue("Linux x86_64");
    window.history.replaceState(null, "", "/");
    container = document.createElement("div");
    container.id = "root";
    document.body.appendChild(container);
  });

  afterEach(async () => {
    act(() => root?.unmount());
    root = undefined;
    // Unmounting releases the shortcuts through the host: let that finish before the host goes.
    await new Promise((resolve) => setTimeout(resolve, 50));
    host.uninstall();
    document.body.innerHTML = "";
    document.documentElement.removeAttribute(OPENING_MOTIVATION_ATTRIBUTE);
    localStorage.clear();
    sessionStorage.clear();
    vi.restoreAllMocks();
    await i18n.changeLanguage("en");
  });

  it.each<UiLanguage>(["en", "zh"])(
    "in %s, shows what React's first render shows a guest, and React's first commit replaces it",
    async (language) => {
      const markup = await renderFirstScreen(language);
      const shell = toShell(markup, motivationPhrases(i18n.t("home.motivational.phrases", { returnObjects: true })));

      // A fresh page load in the host: the stored language, the built page, the inline script.
      window.history.replaceState(null, "", "/");
      localStorage.setItem(UI_LANGUAGE_STORAGE_KEY, language);
      document.documentElement.lang = "";
      container.insertAdjacentHTML("afterend", `<template data-shell="${language}">${shell}</template>`);
      expect(placeOpeningShell(document, { protocol: "brevanto:", pathname: "/", search: "" })).toBe(true);
      const shown = container.innerHTML;
      expect(document.documentElement.lang).toBe(language === "zh" ? "zh-CN" : "en");

      const placed = container.querySelector(`[${SHELL_ATTRIBUTE}]`)!;
      expect(placed).toHaveAttribute("inert");
      expect(placed).toHaveAttribute("aria-busy", "true");
      expect(placed.querySelector("[data-testid]")).toBeNull();
      expect(placed.querySelectorAll(`h1[${SHELL_HEADING_ATTRIBUTE}]`)).toHaveLength(1);
      expect(placed.querySelectorAll(`[${SHELL_PLACEHOLDER_ATTRIBUTE}]`).length).toBeGreaterThan(0);

      const reactFirst = firstCommitIn(container);
      await act(async () => {
        root = await startApp(createQueryClient());
      });
      const committed = await reactFirst;
      expect(container.querySelector(`[${SHELL_ATTRIBUTE}]`)).toBeNull();
      expect(container.querySelector('[data-testid="home-heading"]')).not.toBeNull();
      expect(visibleMarkup(shown)).toBe(visibleMarkup(committed));
    },
    FIRST_LOAD_TEST_MS,
  );
});
