// The client download page against the substitute service's release folder: a good manifest
// offers its buttons, a bad one offers none and says why, and inside the desktop app (the fake host)
// a download goes to the system opener instead of a new window. Run after `npm run build:test`.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, beforeEach, describe, test } from "node:test";
import { startPreview, webDir } from "./lib/harness.mjs";
import { startTestService } from "./lib/answersService.mjs";
import { openApp } from "./lib/appPage.mjs";

// The build's release host is the service's fixed address, mapped onto the test service.
const RELEASES = "http://127.0.0.1:8002/releases";
const fakeHost = join(webDir, "e2e/fixtures/fake-host.js");

let preview;
let service;
let releasesDir;
before(async () => {
  releasesDir = mkdtempSync(join(tmpdir(), "brevanto-releases-"));
  preview = await startPreview();
  service = await startTestService(preview.baseUrl, { BREVANTO_RELEASES_DIR: releasesDir });
});
after(async () => {
  await service?.stop();
  await preview?.stop();
  rmSync(releasesDir, { recursive: true, force: true });
});
beforeEach(() => {
  rmSync(join(releasesDir, "latest.json"), { force: true });
});

const artifact = (file, overrides = {}) => ({ url: `${RELEASES}/1.2.9/${file}`, sha256: "c".repeat(64), size: 4096, ...overrides });

function publish(platforms) {
  mkdirSync(join(releasesDir, "1.2.9"), { recursive: true });
  writeFileSync(join(releasesDir, "1.2.9", "brevanto-1.2.9-linux-x86_64.tar.gz"), "not really an archive");
  writeFileSync(
    join(releasesDir, "latest.json"),
    JSON.stringify({ version: "1.2.9", pub_date: "2026-12-14T09:30:00Z", notes: "Faster answers.\n<b>not bold</b>", platforms }),
  );
}

const downloadLinks = (page) => page.getByTestId("release-card").getByRole("link");

describe("client download page", () => {
  test("a good manifest: its buttons, date and notes as text; a missing system says so", async () => {
    publish({
      "windows-x86_64": artifact("Brevanto-1.2.9-setup.exe"),
      "linux-x86_64": artifact("brevanto-1.2.9-linux-x86_64.tar.gz"),
    });
    const app = await openApp(preview, service, { path: "/client-download", width: 1280 });
    const { page } = app;
    try {
      const card = page.getByTestId("release-card");
      await card.waitFor();
      assert.match(await card.textContent(), /Brevanto 1\.2\.9/);
      assert.match(await card.textContent(), /Released on December 14, 2026/);
      assert.equal(await page.getByTestId("release-notes").innerText(), "Faster answers.\n<b>not bold</b>");
      assert.deepEqual(
        await downloadLinks(page).evaluateAll((links) => links.map((a) => [a.textContent.trim(), a.href, a.target, a.rel])),
        [
          ["Download for Windows", `${RELEASES}/1.2.9/Brevanto-1.2.9-setup.exe`, "_blank", "noopener noreferrer"],
          ["Download for Linux", `${RELEASES}/1.2.9/brevanto-1.2.9-linux-x86_64.tar.gz`, "_blank", "noopener noreferrer"],
        ],
      );
      assert.match(await page.getByTestId("platform-darwin-universal").textContent(), /coming soon/);

      // The file behind the Linux button is served by the release folder.
      const reply = await fetch(`${service.base}/releases/1.2.9/brevanto-1.2.9-linux-x86_64.tar.gz`);
      assert.equal(reply.status, 200);
    } finally {
      await app.close();
    }
  });

  test("one bad artifact hides every button and names the problem, in either language", async () => {
    publish({
      "windows-x86_64": artifact("setup.exe", { url: "https://elsewhere.example/releases/1.2.9/setup.exe" }),
      "linux-x86_64": artifact("brevanto-1.2.9-linux-x86_64.tar.gz"),
    });
    for (const [language, text] of [["en", "Invalid download artifact"], ["zh", "下载文件信息无效"]]) {
      const app = await openApp(preview, service, { path: "/client-download", language });
      try {
        const alert = app.page.getByTestId("release-error");
        await alert.waitFor();
        assert.match(await alert.textContent(), new RegExp(text));
        assert.equal(await app.page.getByTestId("release-card").count(), 0);
        assert.equal(await app.page.locator('a[href*="/releases/"]').count(), 0);
      } finally {
        await app.close();
      }
    }
  });

  test("no published release reads as a failed fetch", async () => {
    const app = await openApp(preview, service, { path: "/client-download" });
    try {
      const alert = app.page.getByTestId("release-error");
      await alert.waitFor();
      assert.match(await alert.textContent(), /Couldn't load the release information/);
    } finally {
      await app.close();
    }
  });

  test("inside the desktop app a download goes to the system opener and no window opens", async () => {
    publish({ "linux-x86_64": artifact("brevanto-1.2.9-linux-x86_64.tar.gz") });
    const app = await openApp(preview, service, { path: "/client-download", beforeLoad: [[{ path: fakeHost }]] });
    const { page, context } = app;
    try {
      let popups = 0;
      context.on("page", () => (popups += 1));
      await page.getByRole("link", { name: "Download for Linux" }).click();
      await page.waitForFunction(() => window.__BREVANTO_FAKE__.callsOf("plugin:opener|open_url").length === 1);
      const calls = await page.evaluate(() => window.__BREVANTO_FAKE__.callsOf("plugin:opener|open_url"));
      assert.deepEqual(calls[0].args, { url: `${RELEASES}/1.2.9/brevanto-1.2.9-linux-x86_64.tar.gz` });
      await page.waitForTimeout(300);
      assert.equal(popups, 0);
      assert.equal(new URL(page.url()).pathname, "/client-download");
    } finally {
      await app.close();
    }
  });
});
