// Every entry of the sidebar, clicked from the first screen of the real host, lands on its own
// address and shows a page there: nothing silently falls back to the home page.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { startSession, waitFor } from "./lib/webdriver.mjs";
import { BINARY, privateHome } from "./lib/desktop.mjs";
import { startService } from "./lib/service.mjs";

let service;
let home;
let driver;

before(async () => {
  service = await startService();
  home = privateHome();
  driver = await startSession({ binary: BINARY, env: home.env });
});
after(async () => {
  await driver?.stop();
  home?.cleanup();
  await service?.stop();
});

const SIDEBAR_LINKS = `return [...document.querySelectorAll("[data-testid=app-sidebar] nav a[href], [data-testid=app-sidebar] a[href]")]
  .map((a) => a.getAttribute("href"))
  .filter((href, i, all) => href.startsWith("/") && all.indexOf(href) === i);`;

const CLICK_LINK = `
  const link = [...document.querySelectorAll("[data-testid=app-sidebar] a[href]")].find((a) => a.getAttribute("href") === arguments[0]);
  if (!link) return false;
  link.click();
  return true;`;

const HERE = "return location.pathname + location.search;";

test("every sidebar entry is reachable by a click from the first screen", async () => {
  const s = driver.session;
  await waitFor(() => s.execute("return !!document.querySelector('[data-testid=app-sidebar]')"), {
    message: "the first screen with its sidebar",
    timeout: 20000,
  });
  assert.equal(await s.execute("return location.pathname"), "/home");

  const links = await s.execute(SIDEBAR_LINKS);
  assert.ok(links.length >= 10, `the sidebar lists its entries: ${links.join(", ")}`);

  const visited = [];
  for (const href of links) {
    assert.ok(await s.execute(CLICK_LINK, href), `entry ${href} is in the sidebar`);
    await waitFor(async () => (await s.execute(HERE)) === href, { message: `the click on ${href} lands there` });
    // The page has rendered something of its own in the main area (not a blank frame).
    await waitFor(() => s.execute("return (document.querySelector('main')?.innerText ?? '').trim().length > 0"), {
      message: `${href} shows a page`,
    });
    visited.push(href);
  }
  writeFileSync("/tmp/brevanto-e2e-navigation-last.png", await s.screenshot());
  assert.ok(visited.includes("/home"));
  assert.ok(visited.some((href) => href !== "/home"));
});
