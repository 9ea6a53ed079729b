#!/usr/bin/env node
// Renders the first-screen shells (src/prerender/firstScreen.tsx) and prints them as JSON, one per
// interface language. The app's modules expect a page: jsdom stands in for it, with the desktop
// host's global present, and Vite compiles the modules as it does for the page, in the build's mode.
//   node scripts/renderShells.mjs [mode]
import { fileURLToPath } from "node:url";
import { JSDOM } from "jsdom";
import { createServer } from "vite";

const mode = process.argv[2] ?? "production";
const web = fileURLToPath(new URL("..", import.meta.url));

const { window } = new JSDOM('<!doctype html><html lang="en"><body><div id="root"></div></body></html>', {
  url: "http://localhost/home",
  pretendToBeVisual: true,
});
Object.defineProperty(window.navigator, "platform", { value: "Linux x86_64" });
// A guest: the keychain holds no token; nothing else is answered before the first render.
window.__BREVANTO__ = {
  invoke: (cmd) => (cmd === "read_auth_token" ? Promise.resolve(null) : new Promise(() => {})),
  onEvent: () => () => {},
  platform: "linux",
};
// A window as wide as the desktop one: no phone layout (jsdom has no media queries of its own).
window.matchMedia = (media) => ({
  matches: false,
  media,
  onchange: null,
  addEventListener() {},
  removeEventListener() {},
  addListener() {},
  removeListener() {},
  dispatchEvent: () => false,
});
// Node's own event classes cannot be dispatched on jsdom's targets: the page's ones win.
const pageFirst = new Set(["window", "document", "navigator", "Event", "CustomEvent", "EventTarget"]);
for (const key of Object.getOwnPropertyNames(window)) {
  if (pageFirst.has(key) || !(key in globalThis)) {
    Object.defineProperty(globalThis, key, { value: key === "window" ? window : window[key], configurable: true, writable: true });
  }
}

const server = await createServer({
  root: web,
  mode,
  logLevel: "error",
  appType: "custom",
  server: { middlewareMode: true, hmr: false, watch: null },
  optimizeDeps: { noDiscovery: true, include: [] },
});
let shells;
try {
  const { renderShells } = await server.ssrLoadModule("/src/prerender/firstScreen.tsx");
  shells = await renderShells();
} finally {
  await server.close();
}
process.stdout.write(JSON.stringify(shells), () => process.exit(0)); // the app's timers would keep Node alive
