// Files the page downloads through a link with a download attribute: saved in the private home's
// download folder with the page's name (cleaned, numbered when taken), and the page told so.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { startSession, waitFor, waitForApp } from "./lib/webdriver.mjs";
import { BINARY, privateHome } from "./lib/desktop.mjs";

// Listens for both outcomes, then clicks a link to a blob of these bytes under this name.
const CLICK_DOWNLOAD = `
  const [name, bytes, done] = arguments;
  (async () => {
    const h = window.__BREVANTO__;
    if (!window.__downloads) {
      window.__downloads = [];
      h.onEvent((event, payload) => event.startsWith("download-") && window.__downloads.push({ event, ...payload }));
      await h.invoke("plugin:event|listen", { event: "download-finished" });
      await h.invoke("plugin:event|listen", { event: "download-failed" });
    }
    const url = URL.createObjectURL(new Blob([new Uint8Array(bytes)], { type: "application/octet-stream" }));
    const a = document.createElement("a");
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    done(url);
  })().catch((e) => done("error: " + e));`;

function bytesOf(text) {
  return [...Buffer.from(text, "utf8")];
}

async function download(s, name, text) {
  const url = await s.executeAsync(CLICK_DOWNLOAD, name, bytesOf(text));
  assert.ok(url.startsWith("blob:"), url);
  return waitFor(
    async () => (await s.execute("return window.__downloads")).find((e) => e.url === url),
    { message: `the outcome of downloading ${name}` },
  );
}

describe("downloads", () => {
  let home, driver, s, folder;
  before(async () => {
    home = privateHome();
    // Downloads must land in the private home, never the real one.
    const env = { ...home.env, HOME: home.root, XDG_CONFIG_HOME: join(home.root, "config") };
    mkdirSync(env.XDG_CONFIG_HOME, { recursive: true });
    folder = join(home.root, "Downloads");
    driver = await startSession({ binary: BINARY, env });
    s = driver.session;
    await waitForApp(s);
  });
  after(async () => {
    await driver?.stop();
    home?.cleanup();
  });

  test("a blob link is saved with its name and bytes, and the page hears it finished", async () => {
    const content = "question,answer\n什么是闭包,函数和它的环境\n";
    const outcome = await download(s, "knowledge-template.csv", content);
    const path = join(folder, "knowledge-template.csv");
    assert.deepEqual(outcome, { event: "download-finished", fileName: "knowledge-template.csv", path, url: outcome.url });
    assert.equal(readFileSync(path, "utf8"), content, "the finished event came after the whole file was written");
  });

  test("a taken name is numbered and a name with a path stays in the folder", async () => {
    writeFileSync(join(folder, "poster.png"), "the user's own file");
    const numbered = await download(s, "poster.png", "new poster");
    assert.equal(numbered.event, "download-finished");
    assert.equal(numbered.fileName, "poster (1).png");
    assert.equal(readFileSync(join(folder, "poster.png"), "utf8"), "the user's own file", "never replaced");
    assert.equal(readFileSync(join(folder, "poster (1).png"), "utf8"), "new poster");

    const escaping = await download(s, "../../.escape.txt", "stay inside");
    assert.equal(escaping.event, "download-finished");
    assert.equal(readFileSync(escaping.path, "utf8"), "stay inside");
    assert.equal(escaping.path.startsWith(folder + "/"), true, escaping.path);
    assert.equal(existsSync(join(home.root, ".escape.txt")), false);
    assert.ok(!readdirSync(folder).some((n) => n.startsWith(".")), "no hidden file was made");
  });
});

describe("downloads that cannot be saved", () => {
  test("the page hears the failure with a reason, not a success", async () => {
    const home = privateHome();
    const env = { ...home.env, HOME: home.root, XDG_CONFIG_HOME: join(home.root, "config") };
    mkdirSync(env.XDG_CONFIG_HOME, { recursive: true });
    // A file where the download folder should be: nothing can be saved.
    writeFileSync(join(home.root, "Downloads"), "not a folder");
    const driver = await startSession({ binary: BINARY, env });
    try {
      const s = driver.session;
      await waitForApp(s);
      const outcome = await download(s, "template.xlsx", "bytes");
      assert.equal(outcome.event, "download-failed");
      assert.equal(outcome.fileName, "template.xlsx");
      assert.match(outcome.error, /download folder/);
    } finally {
      await driver.stop();
      home.cleanup();
    }
  });
});
