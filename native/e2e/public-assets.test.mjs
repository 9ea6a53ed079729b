// The page's own images (its icon, the sign-in logo, the support QR code) travel inside the host
// and are served from the local origin with image types the web view decodes.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { startSession, waitFor, waitForApp } from "./lib/webdriver.mjs";
import { BINARY, privateHome } from "./lib/desktop.mjs";

describe("images of the page inside the host", () => {
  let home, driver, s;
  before(async () => {
    home = privateHome();
    driver = await startSession({ binary: BINARY, env: home.env });
    s = driver.session;
    await waitForApp(s);
  });
  after(async () => {
    await driver?.stop();
    home?.cleanup();
  });

  test("every image the page names is embedded and decodes", async () => {
    const images = await s.executeAsync(`
      const done = arguments[0];
      const paths = [...new Set([
        document.querySelector("link[rel=icon]").getAttribute("href"),
        "/favicon.ico", "/logo.png", "/logo.svg", "/customer-service-qr.jpg",
      ])];
      Promise.all(paths.map(async (path) => {
        const reply = await fetch(path);
        const image = new Image();
        image.src = path;
        const decoded = await image.decode().then(() => true, () => false);
        return [path, reply.status, reply.headers.get("content-type"), decoded, image.naturalWidth, image.naturalHeight];
      })).then(done, (e) => done(String(e)));`);
    assert.deepEqual(images, [
      ["/logo.png", 200, "image/png", true, 512, 512],
      ["/favicon.ico", 200, "image/x-icon", true, images[1]?.[4], images[1]?.[5]],
      ["/logo.svg", 200, "image/svg+xml", true, 512, 512],
      ["/customer-service-qr.jpg", 200, "image/jpeg", true, 330, 316],
    ]);
    assert.ok(images[1][4] >= 16, "the site icon has a size");
  });
});
