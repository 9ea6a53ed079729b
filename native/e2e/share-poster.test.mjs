// The invitation poster saved by the real host: the share page draws it, the host's download
// handling writes the PNG into the download folder, and the file's QR code reads back as the
// user's referral link. When nothing can be written, the page says so instead of "saved".
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { startSession, waitFor, waitForApp } from "./lib/webdriver.mjs";
import { BINARY, clearStoredSignIn, privateHome } from "./lib/desktop.mjs";
import { api, startService } from "./lib/service.mjs";
import { decodePng } from "./lib/png.mjs";

const webDir = resolve(dirname(fileURLToPath(import.meta.url)), "../../web");
const jsQR = createRequire(join(webDir, "package.json"))("jsqr");
const APP_BASE_URL = "http://127.0.0.1:4173";
const SHOTS = process.env.E2E_SCREENSHOT_DIR;

function readQr(pngBytes) {
  const png = decodePng(pngBytes);
  const rgba = new Uint8ClampedArray(png.width * png.height * 4);
  for (let i = 0, j = 0; i < png.width * png.height; i++, j += png.channels) {
    rgba[i * 4] = png.pixels[j];
    rgba[i * 4 + 1] = png.pixels[j + 1];
    rgba[i * 4 + 2] = png.pixels[j + 2];
    rgba[i * 4 + 3] = 255;
  }
  return { width: png.width, text: jsQR(rgba, png.width, png.height)?.data ?? null };
}

/** A host with its own home, whose download folder `prepare` may set up (or spoil). */
async function openHost(prepare = () => {}) {
  const home = privateHome();
  const env = { ...home.env, HOME: home.root, XDG_CONFIG_HOME: join(home.root, "config") };
  mkdirSync(env.XDG_CONFIG_HOME, { recursive: true });
  prepare(home.root);
  // A token left in the shared keyring by an earlier test would be signed out at the first load.
  await clearStoredSignIn();
  const driver = await startSession({ binary: BINARY, env });
  const s = driver.session;
  await waitForApp(s);
  return { home, driver, s };
}

const bodyText = (s) => s.execute("return document.body.innerText");

async function openShareSignedIn(s) {
  const { token } = await api("/__test/users", { body: {} });
  assert.deepEqual(await s.invoke("store_auth_token", { token }), { ok: null });
  await s.navigate("brevanto://localhost/share");
  await waitFor(() => s.execute(`return document.querySelector('[data-testid="share-poster"]')?.height > 600`), {
    message: "the poster drawn",
    timeout: 20000,
  });
  return token;
}

async function clickSave(s) {
  await s.execute(`[...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Save poster").click(); return true;`);
}

describe("saving the invitation poster in the host", () => {
  let service;
  before(async () => {
    service = await startService();
  });
  after(async () => {
    await service?.stop();
  });

  test("the saved PNG holds a QR code of the user's referral link, and only then is it reported saved", async () => {
    const { home, driver, s } = await openHost();
    try {
      const token = await openShareSignedIn(s);
      const { code } = await api("/user/referral_code", { token });
      const link = `${APP_BASE_URL}/home?ref=${code}`;
      assert.equal(await s.execute(`return document.querySelector('[data-testid="referral-link"]').textContent`), link);

      await clickSave(s);
      await waitFor(async () => (await bodyText(s)).includes("Poster saved"), { message: "the saved notice", timeout: 20000 });
      const file = join(home.root, "Downloads", "brevanto-share-poster.png");
      assert.ok(existsSync(file), "written under its own name in the download folder");
      const { width, text } = readQr(readFileSync(file));
      assert.equal(width, 640);
      assert.equal(text, link, "the QR code reads back as the link");
      if (SHOTS) writeFileSync(join(SHOTS, "host-share.png"), await s.screenshot());
    } finally {
      await driver.stop();
      home.cleanup();
    }
  });

  test("a download folder that cannot be written shows the failure, never the saved notice", async () => {
    // A file where the download folder should be.
    const { home, driver, s } = await openHost((root) => writeFileSync(join(root, "Downloads"), "not a folder"));
    try {
      await openShareSignedIn(s);
      await clickSave(s);
      await waitFor(async () => (await bodyText(s)).includes("The poster could not be saved"), {
        message: "the failure notice",
        timeout: 20000,
      });
      assert.ok(!(await bodyText(s)).includes("Poster saved"));
    } finally {
      await driver.stop();
      home.cleanup();
    }
  });
});
