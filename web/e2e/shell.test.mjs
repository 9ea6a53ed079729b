// The app's frame in Chromium against the substitute service: phone bars and back targets at
// 390 px, sidebar, crumbs and groups at 1280 px, the desktop-app paths under the fake host, and
// the home page signed in and out. Screenshots go to e2e/screenshots.
// Needs the test build (npm run build:test). Run: node --test e2e/shell.test.mjs
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { startPreview, webDir } from "./lib/harness.mjs";
import { launchMapped, startTestService } from "./lib/answersService.mjs";

const shots = join(webDir, "e2e", "screenshots");
mkdirSync(shots, { recursive: true });
const fakeHost = join(webDir, "e2e", "fixtures", "fake-host.js");

let preview, service, member;

before(async () => {
  preview = await startPreview();
  service = await startTestService(preview.baseUrl);
  const created = await service.post("/__test/users", { member_days: 30, user_name: "Ada Lovelace" });
  await service.post("/__test/user_standing", {
    user_id: created.user_id,
    cumulative_amount_cents: 50_000,
    coupon_available_count: 2,
  });
  member = created.token;
});

after(async () => {
  await service?.stop();
  await preview?.stop();
});

/**
 * A fresh browser on `path`. `storage` is written once, before the first load only, so reloads
 * see what the page itself stored. `host` installs the fake desktop host with these options.
 */
async function openApp(path, { width = 1280, theme = "light", language = "en", token = null, storage = {}, host = null } = {}) {
  const session = await launchMapped(service.port, {
    viewport: { width, height: width < 768 ? 844 : 800 },
    locale: "en-US",
    hasTouch: width < 768,
  });
  const page = session.context.pages()[0] ?? (await session.context.newPage());
  await page.addInitScript(
    ([seed, options]) => {
      if (options) window.__BREVANTO_FAKE_OPTIONS__ = options;
      if (sessionStorage.getItem("shell-seeded")) return;
      for (const [key, value] of Object.entries(seed)) localStorage.setItem(key, value);
      sessionStorage.setItem("shell-seeded", "1");
    },
    [
      {
        app_theme: theme,
        brevanto_ui_language: language,
        ...(token ? { authing_token: token } : {}),
        ...storage,
      },
      host,
    ],
  );
  if (host) await page.addInitScript({ path: fakeHost });
  await page.goto(preview.baseUrl + path);
  return { page, close: session.close };
}

const location = (page) => page.evaluate(() => window.location.pathname + window.location.search);
const shot = (page, name) => page.screenshot({ path: join(shots, `shell-${name}.png`) });

for (const theme of ["light", "dark"]) {
  describe(`phone browser, ${theme} theme`, () => {
    test("tab routes show the tabs and no top bar; hideBottomTab hides them", async () => {
      const { page, close } = await openApp("/home", { width: 390, theme });
      try {
        const tabs = page.getByRole("navigation", { name: "Main navigation" });
        for (const path of ["/home", "/copilot", "/charge", "/me"]) {
          await page.goto(preview.baseUrl + path);
          await tabs.waitFor();
          assert.equal(await page.getByTestId("mobile-top-bar").count(), 0, `${path}: no top bar`);
          assert.equal(await page.getByTestId("app-header").isVisible(), false, `${path}: no desktop header`);
        }
        await shot(page, `390-${theme}-me-tabs`);
        await page.goto(preview.baseUrl + "/me?hideBottomTab=true");
        await page.getByTestId("me-page").waitFor();
        assert.equal(await tabs.count(), 0);
      } finally {
        await close();
      }
    });

    test("a knowledge group: top bar title, back to the list keeping from=me, no tabs", async () => {
      const { page, close } = await openApp("/knowledge/7?from=me", { width: 390, theme });
      try {
        await page.getByTestId("mobile-title").filter({ hasText: "Knowledge group" }).waitFor();
        await page.getByTestId("app-main").waitFor();
        assert.equal(await page.getByRole("navigation", { name: "Main navigation" }).count(), 0);
        await shot(page, `390-${theme}-knowledge-detail`);
        await page.getByRole("button", { name: "Back" }).click();
        await page.waitForURL(/\/knowledge\?from=me$/);
        await page.getByTestId("mobile-title").filter({ hasText: "Knowledge base" }).waitFor();
      } finally {
        await close();
      }
    });
  });
}

describe("phone browser: where the bars lead", () => {
  test("a live session has neither bar; from-me marks the account tab and backs to the account", async () => {
    const { page, close } = await openApp("/interview/12", { width: 390, token: member });
    try {
      await page.getByTestId("app-main").waitFor();
      await page.waitForTimeout(300);
      assert.equal(await page.getByTestId("mobile-top-bar").count(), 0);
      assert.equal(await page.getByTestId("mobile-bottom-tabs").count(), 0);

      await page.goto(preview.baseUrl + "/charge?from=me");
      const current = page.getByTestId("mobile-bottom-tabs").locator("[aria-current=page]");
      await current.waitFor();
      assert.deepEqual(await current.allTextContents(), ["Account"]);

      await page.goto(preview.baseUrl + "/share?from=me");
      await page.getByTestId("mobile-title").filter({ hasText: "Referrals" }).waitFor();
      await page.getByRole("button", { name: "Back" }).click();
      await page.waitForURL(/\/me$/);
      await page.getByTestId("me-page").waitFor();
    } finally {
      await close();
    }
  });

  test("the home page in Chinese uses the short card texts and the phone tabs", async () => {
    const { page, close } = await openApp("/home", { width: 390, language: "zh", theme: "dark", token: member });
    try {
      await page.getByTestId("home-heading").filter({ hasText: "欢迎回来，Ada Lovelace" }).waitFor();
      assert.equal((await page.getByTestId("home-start-aiInterview").innerText()).split("\n")[0], "面试");
      await page.getByRole("navigation", { name: "主导航" }).waitFor();
      await shot(page, "390-dark-zh-home");
    } finally {
      await close();
    }
  });
});

for (const theme of ["light", "dark"]) {
  describe(`desktop browser, ${theme} theme`, () => {
    test("a written test: crumbs through Assessments, and Assessments marked", async () => {
      const { page, close } = await openApp("/interview/31?source=written-test", { theme, token: member });
      try {
        const crumbs = page.getByRole("navigation", { name: "breadcrumb" });
        await crumbs.getByText("Assessment", { exact: true }).waitFor();
        assert.deepEqual(await crumbs.locator("li:not([role=presentation])").allInnerTexts(), ["Home", "Assessments", "Assessment"]);
        assert.equal(await crumbs.getByRole("link", { name: "Assessments" }).getAttribute("href"), "/written-test");
        const sidebar = page.getByTestId("app-sidebar");
        await sidebar.getByTestId("sidebar-user-name").filter({ hasText: "Ada Lovelace" }).waitFor();
        assert.deepEqual(await sidebar.locator("a[aria-current=page]").allInnerTexts(), ["Assessments"]);
        await shot(page, `1280-${theme}-written-test`);
      } finally {
        await close();
      }
    });
  });
}

describe("desktop browser: sidebar", () => {
  test("the assist hub marks the entry of its tab", async () => {
    const { page, close } = await openApp("/copilot?tab=mock");
    try {
      const active = page.getByTestId("app-sidebar").locator("a[aria-current=page]");
      await active.first().waitFor();
      assert.deepEqual(await active.allInnerTexts(), ["Mock interviews"]);
      await page.goto(preview.baseUrl + "/copilot");
      await active.filter({ hasText: "Interviews" }).waitFor();
      assert.deepEqual(await active.allInnerTexts(), ["Interviews"]);
    } finally {
      await close();
    }
  });

  test("arriving inside a closed group opens it without touching the stored choice", async () => {
    const stored = JSON.stringify({ interviewAssistant: false, dataManagement: true, accountServices: true });
    const { page, close } = await openApp("/prediction", { storage: { sidebarExpandedGroups: stored } });
    try {
      const group = page.getByTestId("sidebar-group-interviewAssistant");
      await group.waitFor();
      assert.equal(await group.getAttribute("aria-expanded"), "true");
      await page.getByTestId("app-sidebar").getByRole("link", { name: "Interview prep" }).waitFor();
      assert.equal(await page.evaluate(() => localStorage.getItem("sidebarExpandedGroups")), stored);
    } finally {
      await close();
    }
  });

  test("a collapsed sidebar comes back expanded after a reload; a closed group stays closed", async () => {
    const { page, close } = await openApp("/home");
    try {
      const sidebar = page.getByTestId("app-sidebar");
      await page.getByTestId("sidebar-group-dataManagement").click();
      assert.equal(await page.getByTestId("sidebar-group-dataManagement").getAttribute("aria-expanded"), "false");
      await page.getByRole("button", { name: "Collapse sidebar" }).click();
      await page.waitForFunction(() => document.querySelector("[data-testid=app-sidebar]")?.getAttribute("data-collapsed") === "true");
      await page.waitForTimeout(400);
      assert.equal(Math.round((await sidebar.boundingBox()).width), 64);
      await shot(page, "1280-light-collapsed");

      // The collapsed group opens its items beside it.
      await sidebar.getByRole("button", { name: "Interview tools" }).click();
      await page.getByRole("dialog").getByRole("link", { name: "Assessments" }).click();
      await page.waitForURL(/\/written-test$/);

      await page.reload();
      await page.getByTestId("sidebar-group-dataManagement").waitFor();
      assert.equal(await sidebar.getAttribute("data-collapsed"), "false");
      assert.equal(await page.getByTestId("sidebar-group-dataManagement").getAttribute("aria-expanded"), "false");
    } finally {
      await close();
    }
  });

  test("signed out, the start button asks for sign-in; signed in it opens the start route", async () => {
    const out = await openApp("/home");
    try {
      await out.page.getByTestId("app-sidebar").getByRole("button", { name: "Start interview" }).click();
      await out.page.getByRole("dialog").getByLabel("Email address").waitFor();
      assert.equal(await location(out.page), "/home");
    } finally {
      await out.close();
    }
    const signedIn = await openApp("/home", { token: member });
    try {
      const sidebar = signedIn.page.getByTestId("app-sidebar");
      await sidebar.getByTestId("sidebar-user").waitFor();
      await sidebar.getByRole("button", { name: "Start assessment" }).click();
      const dialog = signedIn.page.getByRole("dialog", { name: "Start assessment" });
      await dialog.getByTestId("written-test-company").waitFor();
      assert.equal(await location(signedIn.page), "/home");
      await dialog.getByRole("button", { name: "Close" }).first().click();
      await dialog.waitFor({ state: "detached" });
      assert.equal(await location(signedIn.page), "/home");
    } finally {
      await signedIn.close();
    }
  });

  test("the coupon badge and the tier link come from the service", async () => {
    const { page, close } = await openApp("/home", { token: member });
    try {
      const sidebar = page.getByTestId("app-sidebar");
      await sidebar.getByRole("link", { name: /Credits & Plans/ }).filter({ hasText: "2 coupons" }).waitFor();
      const tier = sidebar.getByTestId("sidebar-tier");
      await tier.waitFor();
      assert.equal(await tier.getAttribute("href"), "/my-entitlements");
      // Signed in, the expanded list shows only the coupon badge.
      assert.equal(await sidebar.getByText("Earn", { exact: true }).count(), 0);
      await tier.click();
      await page.waitForURL(/\/my-entitlements$/);
      await page.getByTestId("membership-summary").waitFor();
    } finally {
      await close();
    }
  });
});

describe("inside the desktop app (fake host)", () => {
  const unsupported = {
    results: {
      set_window_content_protected: { desired: true, effective: false, supported: false, reason: "unsupported" },
    },
  };

  for (const theme of ["light", "dark"]) {
    test(`${theme}: no download entry or row, the pills, one warning, the header drags the window`, async () => {
      const { page, close } = await openApp("/home", { theme, host: unsupported });
      try {
        await page.getByTestId("home-page").waitFor();
        const pill = page.getByTestId("screen-share-pill");
        await pill.filter({ hasText: "Hiding unsupported" }).waitFor();
        assert.equal(await page.getByTestId("click-through-pill").innerText(), "Click-through off");
        assert.equal(await page.getByRole("link", { name: "Get desktop app" }).count(), 0);
        assert.equal(await page.getByTestId("home-quick-client-download").count(), 0);

        const warning = page.getByText("This system can't hide the window from screen sharing.", { exact: false });
        await warning.waitFor();
        await shot(page, `1280-${theme}-host`);
        // The same problem again on a later visit of another page does not warn twice.
        await page.getByTestId("app-sidebar").getByRole("link", { name: "Resumes" }).click();
        await page.waitForURL(/\/resume$/);
        await page.waitForTimeout(500);
        assert.equal(await warning.count(), 1);

        const drags = () => page.evaluate(() => window.__BREVANTO_FAKE__.callsOf("plugin:window|start_dragging").length);
        // Near the crumbs, clear of the toasts at the top centre.
        const region = await page.getByTestId("header-drag-region").boundingBox();
        await page.mouse.move(region.x + 20, region.y + region.height / 2);
        await page.mouse.down();
        await page.mouse.up();
        assert.equal(await drags(), 1);
        // A press on a crumb link is a click, not a drag.
        await page.getByRole("navigation", { name: "breadcrumb" }).getByRole("link", { name: "Home" }).click();
        await page.waitForURL(/\/home$/);
        assert.equal(await drags(), 1);
      } finally {
        await close();
      }
    });
  }

  test("the user guide and the support address go through the system opener", async () => {
    const { page, close } = await openApp("/home", { host: {} });
    try {
      await page.getByTestId("home-user-guide").click();
      await page.getByTestId("home-contact-support").click();
      const opened = await page.evaluate(() =>
        window.__BREVANTO_FAKE__.callsOf("plugin:opener|open_url").map((call) => call.args.url),
      );
      assert.equal(opened.length, 2);
      assert.match(opened[0], /^http:\/\/127\.0\.0\.1:\d+\/help\/$/);
      assert.match(opened[1], /^mailto:\S+@\S+$/);
      assert.equal(await location(page), "/home");
    } finally {
      await close();
    }
  });
});

describe("home page", () => {
  test("signed out: guest greeting and plan, the interview card asks for sign-in", async () => {
    const { page, close } = await openApp("/home");
    try {
      await page.getByTestId("home-heading").filter({ hasText: "Welcome to Brevanto" }).waitFor();
      assert.equal(await page.getByTestId("home-plan-name").innerText(), "Not signed in");
      assert.equal(await page.getByTestId("home-quick-client-download").count(), 1);
      await shot(page, "1280-light-home-signed-out");
      await page.getByTestId("home-start-aiInterview").click();
      await page.getByRole("dialog").getByLabel("Email address").waitFor();
      assert.equal(await location(page), "/home");
    } finally {
      await close();
    }
  });

  test("signed in: greeting and plan; cards and rows lead to their own routes", async () => {
    const { page, close } = await openApp("/home", { token: member, theme: "dark" });
    try {
      await page.getByTestId("home-heading").filter({ hasText: "Welcome back, Ada Lovelace" }).waitFor();
      assert.equal(await page.getByTestId("home-plan-name").innerText(), "Pro");
      await shot(page, "1280-dark-home-signed-in");

      for (const [testId, path] of [
        ["home-plan", "/charge"],
        ["home-start-mockInterview", "/mock-interview"],
        ["home-prepare-resumeManagement", "/resume"],
        ["home-prepare-knowledgeBase", "/knowledge"],
        ["home-prepare-prediction", "/prediction"],
        ["home-quick-interview", "/interview"],
        ["home-quick-written-test", "/written-test"],
        ["home-quick-client-download", "/client-download"],
      ]) {
        await page.goto(preview.baseUrl + "/home");
        await page.getByTestId(testId).click();
        // Built screens and the not-available notice alike: the address is what the card promises.
        await page.waitForURL((url) => url.pathname === path);
        assert.equal(await location(page), path, testId);
      }
    } finally {
      await close();
    }
  });

  test("the encouraging line never repeats on the next visit in the same tab", async () => {
    const { page, close } = await openApp("/home");
    try {
      const seen = [];
      for (let visit = 0; visit < 30; visit += 1) {
        if (visit > 0) await page.reload();
        const line = await page.getByTestId("home-motivation").innerText();
        seen.push(line);
      }
      for (let visit = 1; visit < seen.length; visit += 1) assert.notEqual(seen[visit], seen[visit - 1], `visit ${visit}`);
      assert.ok(new Set(seen).size > 5, "the line varies");
    } finally {
      await close();
    }
  });
});
