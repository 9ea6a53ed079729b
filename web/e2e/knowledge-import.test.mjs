// Importing into knowledge bases against the substitute service, with files the test makes: a CSV
// and an XLSX of Q&A pairs (one row edited, one left incomplete), and a DOCX and a PDF that import
// through a background task whose progress the dialog shows. Run after `npm run build:test`.
import assert from "node:assert/strict";
import { mkdtempSync, writeFileSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { startPreview } from "./lib/harness.mjs";
import { startTestService } from "./lib/answersService.mjs";
import { openApp } from "./lib/appPage.mjs";
import { docx, pdf, xlsx } from "../../service/test/fixtures/importFiles.mjs";

let preview;
let service;
const dir = mkdtempSync(join(tmpdir(), "knowledge-import-"));
before(async () => {
  preview = await startPreview();
  service = await startTestService(preview.baseUrl);
});
after(async () => {
  await service?.stop();
  await preview?.stop();
});

const screenshotDir = process.env.E2E_SCREENSHOT_DIR;

function file(name, bytes) {
  const path = join(dir, name);
  writeFileSync(path, bytes);
  return path;
}

async function openGroup(type, name) {
  const { token } = await service.post("/__test/users", {});
  const { id } = await service.post("/knowledge/group/upsert", { id: 0, group_name: name, knowledge_type: type }, token);
  const app = await openApp(preview, service, { token, path: `/knowledge/${id}` });
  await app.page.getByRole("heading", { name }).waitFor();
  return app;
}

async function choose(page, path) {
  const dialog = page.getByTestId("knowledge-import-dialog");
  const chooser = page.waitForEvent("filechooser");
  await dialog.getByRole("button", { name: /Click or drop/ }).click();
  await (await chooser).setFiles(path);
  await dialog.getByTestId("knowledge-import-file-name").waitFor();
  return dialog;
}

const items = (page) => page.getByTestId("knowledge-item");

describe("knowledge import", () => {
  const qaRows = [
    ["Question", "Answer"],
    ["What is TCP?", "A reliable transport."],
    ["What is UDP?", "A datagram transport."],
    ["Left without an answer", ""],
  ];

  for (const kind of ["csv", "xlsx"]) {
    test(`imports a ${kind.toUpperCase()} of Q&A pairs after editing a row`, async () => {
      const bytes =
        kind === "csv" ? Buffer.from(qaRows.map((r) => r.join(",")).join("\n") + "\n", "utf8") : await xlsx(qaRows);
      const app = await openGroup("qa", `Networking ${kind}`);
      const { page } = app;
      try {
        await page.getByRole("button", { name: "Import" }).first().click();
        // A document is not for a Q&A base.
        const dialog = page.getByTestId("knowledge-import-dialog");
        const wrong = page.waitForEvent("filechooser");
        await dialog.getByRole("button", { name: /Click or drop/ }).click();
        await (await wrong).setFiles(file("notes.PDF", pdf(["x"])));
        await page.getByText("This file type is not supported here").waitFor();

        await choose(page, file(`pairs.${kind}`, bytes));
        await dialog.getByRole("button", { name: "Parse Preview", exact: true }).click();
        await dialog.getByText("Q&A preview (3)").waitFor();
        await dialog.getByText("1 row(s) miss a question or an answer").waitFor();
        if (kind === "csv" && screenshotDir) await page.screenshot({ path: join(screenshotDir, "knowledge-import-preview.png") });

        await dialog.getByLabel("Pair 2 Answer").fill("A connectionless datagram transport.");
        await dialog.getByRole("button", { name: "Confirm import" }).click();
        await page.getByText("Imported 2 entries").waitFor();
        await dialog.waitFor({ state: "detached" });

        await page.waitForFunction(() => document.querySelectorAll("[data-testid=knowledge-item]").length === 2);
        await page.getByText("A connectionless datagram transport.").waitFor();
        assert.equal(await page.getByText("Left without an answer").count(), 0);
      } finally {
        await app.close();
      }
    });
  }

  test("downloads the Q&A templates under their file names", async () => {
    const app = await openGroup("qa", "Templates");
    const { page } = app;
    try {
      await page.getByRole("button", { name: "Import" }).first().click();
      for (const [button, name] of [["CSV template", "knowledge_qa_template.csv"], ["Excel template", "knowledge_qa_template.xlsx"]]) {
        const download = page.waitForEvent("download");
        await page.getByRole("button", { name: button }).click();
        const saved = await download;
        assert.equal(saved.suggestedFilename(), name);
        const bytes = readFileSync(await saved.path());
        if (name.endsWith(".csv")) assert.match(bytes.toString("utf8"), /question/i);
        else assert.equal(bytes.subarray(0, 2).toString("latin1"), "PK");
      }
    } finally {
      await app.close();
    }
  });

  // Enough paragraphs for several chunks, so the task is seen part-way.
  const paragraphs = Array.from({ length: 40 }, (_, i) => `Section ${i + 1}. ` + "Design notes on caching and queues. ".repeat(9));
  const pageLines = Array.from({ length: 12 }, (_, i) => `Line ${i + 1} of design notes on caching, queues and retries.`);

  for (const kind of ["docx", "pdf"]) {
    test(`imports a ${kind.toUpperCase()} through a task with progress`, async () => {
      const bytes = kind === "docx" ? docx(paragraphs) : pdf(pageLines, 30);
      const app = await openGroup("document", `Design ${kind}`);
      const { page } = app;
      try {
        await page.getByRole("button", { name: "Import" }).first().click();
        const dialog = await choose(page, file(`design.${kind.toUpperCase()}`, bytes));
        await dialog.getByRole("button", { name: "Parse Preview", exact: true }).click();
        await dialog.getByText(/Chunk preview \(\d+\)/).waitFor();
        const total = Number((await dialog.getByText(/Chunk preview/).innerText()).match(/\((\d+)\)/)[1]);
        assert.ok(total > 1, `expected several chunks, got ${total}`);

        await dialog.getByRole("button", { name: "Confirm import" }).click();
        await page.getByText(`Importing ${total} chunks in the background`).waitFor();
        // Closing is refused while the task runs.
        await page.keyboard.press("Escape");
        await page.getByText("The import is still running; please wait until it finishes").waitFor();
        assert.equal(await dialog.isVisible(), true);
        // A poll reports some but not all chunks stored, and the bar follows the count.
        await page.waitForFunction((n) => {
          const box = document.querySelector("[data-testid=knowledge-import-task]");
          const m = box?.textContent?.match(/(\d+) \/ (\d+)/);
          const bar = box?.querySelector("[role=progressbar]");
          if (!m || !bar) return false;
          const done = Number(m[1]);
          return done > 0 && done < n && Number(m[2]) === n && Number(bar.getAttribute("aria-valuenow")) === Math.round((done / n) * 100);
        }, total);

        await page.getByText(`Imported ${total} entries`).waitFor({ timeout: 20_000 });
        await dialog.waitFor({ state: "detached" });
        // The page refreshes its list: the stored chunks show with the group's new count.
        await items(page).first().waitFor();
        assert.match(await items(page).first().innerText(), kind === "docx" ? /Section \d+\. Design notes/ : /Line \d+ of design notes/);
        await page.getByText(`Passages ${total}`).waitFor();
      } finally {
        await app.close();
      }
    });
  }
});
