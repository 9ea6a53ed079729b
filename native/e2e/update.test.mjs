// Signed self-update in the real host: a program of version 1.2.9, built with an update key made for
// this test, finds 1.3.0 on the service, downloads it with progress, verifies it, puts it in place of
// its own file and restarts into it. Bad packages are refused with the file left as it was and the
// reason shown. Everything runs on copies in a temporary folder; the build's output is never touched.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, readlinkSync, rmSync, truncateSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startSession, waitFor, sleep, waitForApp } from "./lib/webdriver.mjs";
import { privateHome } from "./lib/desktop.mjs";
import { startService, SERVICE_URL } from "./lib/service.mjs";
import { linkVariant, makeKey, publishUpdate, signMinisign } from "../../scripts/build-update-package.mjs";

const SHOT_DIALOG = "/tmp/brevanto-e2e-update-dialog.png";
const SHOT_ERROR = "/tmp/brevanto-e2e-update-refused.png";
const SHOT_ERROR_DARK = "/tmp/brevanto-e2e-update-refused-dark.png";
const MAX_PACKAGE_BYTES = 256 * 1024 * 1024;
const sha256 = (path) => createHash("sha256").update(readFileSync(path)).digest("hex");
const comment = (version) => `timestamp:${Math.floor(Date.now() / 1000)}\tfile:brevanto\tversion:${version}`;

/** The host processes running this exact file (the one WebKitWebDriver started). */
function pidsOf(path) {
  const pids = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const exe = readlinkSync(`/proc/${entry}/exe`);
      if (exe === path || exe === `${path} (deleted)`) pids.push(Number(entry));
    } catch {
      // gone, or not ours to read
    }
  }
  return pids;
}

describe("signed self-update", () => {
  let work, releases, service, home, key, other, program, packages;

  before(async () => {
    work = mkdtempSync(join(tmpdir(), "brevanto-update-e2e-"));
    releases = join(work, "releases");
    mkdirSync(join(work, "app"));
    mkdirSync(join(work, "pkg"));
    key = makeKey();
    other = makeKey();
    // The running program, and the packages it is offered: the program linked again with other versions.
    program = linkVariant({ version: "1.2.9", publicSetting: key.publicSetting, out: join(work, "app/brevanto") });
    packages = {
      newer: linkVariant({ version: "1.3.0", publicSetting: key.publicSetting, out: join(work, "pkg/brevanto-1.3.0-linux-x86_64") }),
      older: linkVariant({ version: "1.2.8", publicSetting: key.publicSetting, out: join(work, "pkg/brevanto-1.2.8-linux-x86_64") }),
    };
    service = await startService({ BREVANTO_RELEASES_DIR: releases });
    home = privateHome();
  });
  after(async () => {
    await service?.stop();
    home?.cleanup();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  async function openProgram() {
    const driver = await startSession({ binary: program, env: home.env });
    await waitForApp(driver.session);
    return driver;
  }

  /** Reloads the page (a new start of the front end, so a new check) and waits for the dialog. */
  async function dialogAfterReload(s) {
    await s.navigate("brevanto://localhost/home");
    await waitFor(() => s.execute("return !!document.querySelector('[data-testid=update-dialog]')"), {
      message: "the update dialog",
      timeout: 15000,
    });
  }

  test("bad packages are refused, the program's file stays as it was and the reason is shown", async (t) => {
    const newer = readFileSync(packages.newer);
    const tampered = join(work, "pkg/brevanto-1.3.0-tampered");
    const flipped = Buffer.from(newer);
    flipped[flipped.length >> 1] ^= 0x01;
    writeFileSync(tampered, flipped);
    const oversized = join(work, "pkg/brevanto-1.3.0-oversized");
    writeFileSync(oversized, "x");

    const cases = [
      {
        name: "a tampered byte",
        publish: () => publishUpdate({ releasesDir: releases, baseUrl: SERVICE_URL, version: "1.3.0", file: tampered, signature: signMinisign(key, newer, comment("1.3.0")) }),
        error: /signature does not match the downloaded package/,
      },
      {
        name: "a signature by another key",
        publish: () => publishUpdate({ releasesDir: releases, baseUrl: SERVICE_URL, version: "1.3.0", file: packages.newer, signature: signMinisign(other, newer, comment("1.3.0")) }),
        error: new RegExp(`signed with key ${Buffer.from(other.keyId).reverse().toString("hex").toUpperCase()}`),
      },
      {
        name: "an older signed program offered as 1.3.0",
        publish: () => publishUpdate({ releasesDir: releases, baseUrl: SERVICE_URL, version: "1.3.0", file: packages.older, signature: signMinisign(key, readFileSync(packages.older), comment("1.2.8")) }),
        error: /signed as version 1\.2\.8, not 1\.3\.0/,
      },
      {
        name: "a package on another host",
        publish: () => publishUpdate({ releasesDir: releases, baseUrl: SERVICE_URL, version: "1.3.0", file: packages.newer, signature: signMinisign(key, newer, comment("1.3.0")), url: "https://downloads.elsewhere.example/brevanto-1.3.0-linux-x86_64" }),
        error: /not on the update host/,
      },
      {
        name: "an oversized package",
        publish: () => {
          publishUpdate({ releasesDir: releases, baseUrl: SERVICE_URL, version: "1.3.0", file: oversized, signature: signMinisign(key, newer, comment("1.3.0")) });
          truncateSync(join(releases, "1.3.0/brevanto-1.3.0-oversized"), MAX_PACKAGE_BYTES + 1);
        },
        error: /larger than the allowed 256 MB/,
      },
    ];

    const before = sha256(program);
    const driver = await openProgram();
    try {
      const s = driver.session;
      for (const c of cases) {
        await t.test(c.name, async () => {
          c.publish();
          await dialogAfterReload(s);
          await s.click("[data-testid=update-now]");
          await waitFor(() => s.execute("return !!document.querySelector('[data-testid=update-error]')"), {
            message: `the error for ${c.name}`,
            timeout: 30000,
          });
          const shown = await s.execute("return document.querySelector('[data-testid=update-error]').textContent");
          assert.match(shown, /The update could not be installed/);
          assert.match(shown, c.error);
          assert.equal(sha256(program), before, "the program's file is unchanged");
          assert.deepEqual(readdirSync(join(work, "app")), ["brevanto"], "no temporary file is left beside it");
          if (c === cases[0] || c === cases[1]) {
            await sleep(500);
            writeFileSync(c === cases[0] ? SHOT_ERROR : SHOT_ERROR_DARK, await s.screenshot());
            // The next reload paints the dark theme.
            await s.execute("localStorage.setItem('app_theme', 'dark')");
          }
          // The user can go on working.
          await s.execute("document.querySelector('[data-testid=update-later]').click()");
          await waitFor(() => s.execute("return !document.querySelector('[data-testid=update-dialog]')"), { message: "dialog closed by Later" });
        });
      }

      await t.test("an older version that says so is not offered", async () => {
        publishUpdate({ releasesDir: releases, baseUrl: SERVICE_URL, version: "1.2.8", file: packages.older, signature: signMinisign(key, readFileSync(packages.older), comment("1.2.8")) });
        assert.deepEqual(await s.invoke("plugin:updater|check", { timeout: 15000 }), { ok: null });
      });
    } finally {
      await driver.stop();
      for (const pid of pidsOf(program)) process.kill(pid, "SIGKILL");
    }
  });

  test("1.2.9 finds 1.3.0, downloads it with progress, installs it and restarts into it", async () => {
    const newer = readFileSync(packages.newer);
    publishUpdate({
      releasesDir: releases,
      baseUrl: SERVICE_URL,
      version: "1.3.0",
      file: packages.newer,
      signature: signMinisign(key, newer, comment("1.3.0")),
      notes: "Faster start.\nSteadier sync.",
    });
    const expected = createHash("sha256").update(newer).digest("hex");
    let driver = await openProgram();
    let restarted = [];
    try {
      const s = driver.session;
      assert.deepEqual(await s.invoke("plugin:app|version"), { ok: "1.2.9" });

      // The host's own progress events for a download alone.
      const events = await s.executeAsync(`
        const done = arguments[0];
        const bridge = window.__BREVANTO__;
        const seen = [];
        bridge.onEvent((name, payload) => { if (name === "updater-download") seen.push(payload); });
        (async () => {
          await bridge.invoke("plugin:event|listen", { event: "updater-download" });
          const info = await bridge.invoke("plugin:updater|check", { timeout: 15000 });
          await bridge.invoke("plugin:updater|download", { rid: info.rid, timeout: 120000 });
          await new Promise((r) => setTimeout(r, 300));
          await bridge.invoke("plugin:resources|close", { rid: info.rid });
          done({ info, seen });
        })().catch((e) => done({ error: String(e) }));`);
      assert.equal(events.error, undefined, events.error);
      assert.equal(events.info.version, "1.3.0");
      assert.equal(events.info.body, "Faster start.\nSteadier sync.");
      const kinds = events.seen.map((e) => e.event);
      assert.equal(kinds[0], "Started");
      assert.equal(kinds.at(-1), "Finished");
      assert.equal(events.seen[0].data.contentLength, newer.length);
      const received = events.seen.filter((e) => e.event === "Progress").reduce((n, e) => n + e.data.chunkLength, 0);
      assert.equal(received, newer.length);
      assert.equal(sha256(program) !== expected, true, "a download alone installs nothing");

      // The user's way: the dialog after start, its notes, the progress line, then the restart.
      await dialogAfterReload(s);
      const notes = await s.execute(`const el = document.querySelector("[data-testid=update-notes]");
        return [el.textContent, getComputedStyle(el).whiteSpace, el.children.length];`);
      assert.deepEqual(notes, ["Faster start.\nSteadier sync.", "pre-line", 0], "the notes as text, line breaks kept");
      writeFileSync(SHOT_DIALOG, await s.screenshot());
      const pids = pidsOf(program);
      assert.equal(pids.length, 1, `one host process runs the program (${pids})`);
      const progress = await s.executeAsync(`
        const done = arguments[0];
        const texts = [];
        const watch = new MutationObserver(() => {
          const line = document.querySelector("[data-testid=update-progress]");
          if (line && texts.at(-1) !== line.textContent) texts.push(line.textContent);
          if (line && /\\(\\d+%\\)/.test(line.textContent) && !/\\/ 0 KB/.test(line.textContent)) {
            watch.disconnect();
            done(texts);
          }
        });
        watch.observe(document.body, { subtree: true, childList: true, characterData: true });
        document.querySelector("[data-testid=update-now]").click();`);
      assert.match(progress.at(-1), new RegExp(`KB / ${Math.round(newer.length / 1024)} KB \\(\\d+%\\)`));

      await waitFor(() => sha256(program) === expected, { message: "the new program in place", timeout: 60000 });
      // The same process runs again, from the installed file (not the old, deleted one).
      await waitFor(() => (driver.output.text.match(/page-ready/g) ?? []).length >= 2, {
        message: `a second start of the page:\n${driver.output.text}`,
        timeout: 30000,
      });
      assert.equal(readlinkSync(`/proc/${pids[0]}/exe`), program);
      restarted = pids;
    } finally {
      await driver.stop().catch(() => {});
      for (const pid of [...restarted, ...pidsOf(program)]) {
        try {
          process.kill(pid, "SIGKILL");
        } catch {
          // already gone
        }
      }
    }
    await sleep(500);

    driver = await openProgram();
    try {
      assert.deepEqual(await driver.session.invoke("plugin:app|version"), { ok: "1.3.0" });
      assert.deepEqual(await driver.session.invoke("plugin:updater|check", { timeout: 15000 }), { ok: null });
    } finally {
      await driver.stop();
      for (const pid of pidsOf(program)) process.kill(pid, "SIGKILL");
    }
  });
});
