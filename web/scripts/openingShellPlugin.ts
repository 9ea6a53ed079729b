import { execFile } from "node:child_process";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { build } from "esbuild";
import type { Plugin } from "vite";
import { SHELL_TEMPLATE_ATTRIBUTE } from "../src/prerender/shellMarkers";

const web = fileURLToPath(new URL("..", import.meta.url));
const ROOT_ELEMENT = '<div id="root"></div>';
const ENTRY_SCRIPT = /<script type="module" crossorigin src="([^"]+)"><\/script>/;

/** The page script that shows a shell, bundled from src/prerender/placeShell.ts with the app rules it imports. */
async function placementScript(): Promise<string> {
  const result = await build({
    stdin: {
      contents: 'import { openPage } from "./placeShell";\nopenPage(document.currentScript.dataset.entry);\n',
      resolveDir: fileURLToPath(new URL("../src/prerender", import.meta.url)),
      loader: "ts",
    },
    tsconfig: fileURLToPath(new URL("../tsconfig.json", import.meta.url)),
    bundle: true,
    format: "iife",
    minify: true,
    target: "es2020",
    write: false,
    logLevel: "silent",
  });
  const code = result.outputFiles[0].text.trim();
  if (/<\/script/i.test(code)) throw new Error("The shell placement script would end its own script element");
  return code;
}

/** Renders the shells in a process of their own: it fills its globals with a stand-in page. */
async function renderShells(mode: string): Promise<Record<string, string>> {
  const { stdout } = await promisify(execFile)(process.execPath, ["scripts/renderShells.mjs", mode], {
    cwd: web,
    env: { ...process.env, NODE_ENV: "production" },
    maxBuffer: 64 * 1024 * 1024,
  });
  return JSON.parse(stdout) as Record<string, string>;
}

/**
 * Puts the desktop window's first screen, prerendered per interface language, into the production
 * page as templates, with the inline script that shows the right one before the entry has run
 * (src/prerender). Built every time, so it always matches the app it was built with.
 */
export function openingShellPlugin(): Plugin {
  let mode = "production";
  return {
    name: "brevanto-opening-shell",
    apply: (_config, env) => env.command === "build" && env.mode === "production",
    configResolved(config) {
      mode = config.mode;
    },
    transformIndexHtml: {
      order: "post",
      async handler(html) {
        if (html.split(ROOT_ELEMENT).length !== 2) throw new Error(`index.html must hold exactly one ${ROOT_ELEMENT}`);
        const entry = ENTRY_SCRIPT.exec(html)?.[1];
        if (!entry) throw new Error("index.html has no entry module script");
        const [shells, script] = await Promise.all([renderShells(mode), placementScript()]);
        const templates = Object.entries(shells)
          .map(([language, markup]) => `<template ${SHELL_TEMPLATE_ATTRIBUTE}="${language}">${markup}</template>`)
          .join("\n    ");
        // The entry keeps loading from the head; the inline script runs it (see startEntry).
        // Replaced through functions: in a replacement string "$&" and its kind are patterns, and
        // the script and the markup may well hold them.
        return html
          .replace(ENTRY_SCRIPT, () => `<link rel="modulepreload" crossorigin href="${entry}">`)
          .replace(
            ROOT_ELEMENT,
            () => `${ROOT_ELEMENT}\n    ${templates}\n    <script data-opening-shell-script data-entry="${entry}">${script}</script>`,
          );
      },
    },
  };
}
