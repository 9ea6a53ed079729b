// The knowledge import templates in the real host: from the list of knowledge bases to a Q&A base's
// import dialog by clicks, a template button saves the service's file in the private home's download
// folder and only then says so; when the folder cannot be written the page shows the host's reason.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { startSession, waitFor, waitForApp } from "./lib/webdriver.mjs";
import { BINARY, clearStoredSignIn, privateHome } from "./lib/desktop.mjs";
import { SERVICE_URL, api, startService } from "./lib/service.mjs";

export const SCREENSHOT = "/tmp/brevanto-knowledge-template.png";

const TOASTS = `return [...document.querySelectorAll("[data-sonner-toast]")].map((t) => t.innerText.replace(/\\s+/g, " ").trim());`;

describe("knowledge import templates in the desktop host", () => {
  let service, home, driver, s, folder, token;

  before(async () => {
    service = await startService();
    home = privateHome();
    // Downloads must land in the private home, never the real one.
    const env = { ...home.env, HOME: home.root, XDG_CONFIG_HOME: join(home.root, "config") };
    mkdirSync(env.XDG_CONFIG_HOME, { recursive: true });
    folder = join(home.root, "Downloads");
    driver = await startSession({ binary: BINARY, env });
    s = driver.session;
    await waitForApp(s);
    await clearStoredSignIn();
    ({ token } = await api("/__test/users", { body: {} }));
    await api("/knowledge/group/upsert", { token, body: { id: 0, group_name: "Interview notes", knowledge_type: "qa" } });
    const stored = await s.invoke("store_auth_token", { token });
    assert.ok("ok" in stored, JSON.stringify(stored));
  });

  after(async () => {
    await driver?.stop();
    await clearStoredSignIn();
    await service?.stop();
    home?.cleanup();
  });

  test("a template is written to the download folder before the page reports it saved", async () => {
    await s.navigate("brevanto://localhost/knowledge");
    await waitFor(() => s.execute(`return !!document.querySelector('[data-testid="knowledge-group-card"]')`), {
      message: "the knowledge base card",
      timeout: 20000,
    }).catch(async (error) => {
      throw new Error(`${error.message}\npage: ${await s.execute("return document.body.innerText")}\n${service.log.text.slice(-1500)}`);
    });
    await s.click('[data-testid="knowledge-group-card"]');
    await waitFor(() => s.execute(`return !!document.querySelector('[data-testid="knowledge-import-open"]:not([disabled])')`), {
      message: "the group page's import button",
      timeout: 15000,
    });
    await s.click('[data-testid="knowledge-import-open"]');
    await waitFor(() => s.execute(`return !!document.querySelector('[data-testid="knowledge-template-csv"]')`), { message: "the template buttons" });

    await s.click('[data-testid="knowledge-template-csv"]');
    const path = join(folder, "knowledge_qa_template.csv");
    const toast = await waitFor(async () => (await s.execute(TOASTS)).find((text) => text.includes("knowledge_qa_template.csv")), {
      message: "the saved notice",
    });
    assert.ok(existsSync(path), `the notice came before ${path} existed`);
    const served = await fetch(`${SERVICE_URL}/knowledge/import/template?format=csv`, { headers: { "jwt-token": token } }).then((r) => r.arrayBuffer());
    assert.deepEqual(readFileSync(path), Buffer.from(served), "the saved file is the service's template");
    assert.ok(!/could not|失败/i.test(toast), toast);

    await s.click('[data-testid="knowledge-template-xlsx"]');
    const xlsx = join(folder, "knowledge_qa_template.xlsx");
    await waitFor(() => existsSync(xlsx), { message: "the Excel template on disk" });
    assert.equal(readFileSync(xlsx).subarray(0, 2).toString("latin1"), "PK", "an xlsx is a zip");
    writeFileSync(SCREENSHOT, await s.screenshot());
  });

  test("when the download folder cannot be written the page shows the host's reason, not a success", async () => {
    // A file where the download folder should be: nothing can be saved.
    rmSync(folder, { recursive: true, force: true });
    writeFileSync(folder, "not a folder");
    const saved = (texts) => texts.filter((text) => /saved to your downloads|已保存/i.test(text)).length;
    const earlier = await s.execute(TOASTS);
    await s.click('[data-testid="knowledge-template-csv"]');
    const failure = await waitFor(
      async () => (await s.execute(TOASTS)).find((text) => /could not download the template|模板下载失败/i.test(text)),
      { message: "the failure notice" },
    );
    assert.match(failure, /download folder/, "the host's reason is shown");
    assert.ok(saved(await s.execute(TOASTS)) <= saved(earlier), "no new saved notice");
  });
});
