// The record list against the substitute service with 25 seeded interviews: search, status filter,
// sort, paging and deleting the last row of the last page. Run after `npm run build:test`.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { startPreview } from "./lib/harness.mjs";
import { startTestService } from "./lib/answersService.mjs";
import { openApp, seededUser } from "./lib/appPage.mjs";

let preview;
let service;
before(async () => {
  preview = await startPreview();
  service = await startTestService(preview.baseUrl);
});
after(async () => {
  await service?.stop();
  await preview?.stop();
});

/** Every list request the page sends, as its query parameters. */
function watchListRequests(page) {
  const sent = [];
  page.on("request", (request) => {
    const url = new URL(request.url());
    if (url.pathname === "/copilot/record") sent.push(Object.fromEntries(url.searchParams));
  });
  return sent;
}

const rows = (page) => page.getByTestId("record-row");
const companies = (page) => rows(page).locator("td:first-child").allTextContents();
const total = (page) => page.getByTestId("record-total").textContent();

async function waitForRows(page, count) {
  await page.waitForFunction(
    (n) => document.querySelectorAll('[data-testid="record-row"]').length === n && !document.querySelector("[aria-busy=true]"),
    count,
    { timeout: 10_000 },
  );
}

describe("record list", () => {
  test("searches once per pause, filters by status, sorts and pages", async () => {
    const { token } = await seededUser(service, 25);
    const app = await openApp(preview, service, { token });
    const { page } = app;
    try {
      const sent = watchListRequests(page);
      await page.goto(preview.baseUrl + "/copilot?tab=interview");
      await waitForRows(page, 10);
      assert.equal(await total(page), "25 records in total");
      assert.deepEqual(sent.at(-1), { page: "1", size: "10", type: "1", sort_order: "desc" });
      assert.deepEqual(await companies(page), ["Hooli 25", "Umbrella 24", "Initech 23", "Globex 22", "Acme 21", "Hooli 20", "Umbrella 19", "Initech 18", "Globex 17", "Acme 16"]);

      // Four quick keys make one request, 300 ms after the last.
      const before = sent.length;
      await page.getByTestId("record-search").pressSequentially("Acme", { delay: 60 });
      await waitForRows(page, 5);
      await page.waitForTimeout(500);
      assert.deepEqual(sent.slice(before), [{ page: "1", size: "10", type: "1", keyword: "Acme", sort_order: "desc" }]);
      assert.ok((await companies(page)).every((name) => name.startsWith("Acme")));
      assert.equal(await total(page), "5 records in total");
      assert.equal(await page.getByRole("navigation", { name: "pagination" }).count(), 0);

      // Blanks around the same keyword change nothing, so nothing is sent.
      await page.getByTestId("record-search").fill("  Acme ");
      await page.waitForTimeout(700);
      assert.equal(sent.length, before + 1);

      await page.getByTestId("record-search").fill("");
      await waitForRows(page, 10);

      await page.getByRole("button", { name: "Finished" }).click();
      await waitForRows(page, 10);
      assert.equal(sent.at(-1).status, "2");
      assert.equal(await page.getByRole("button", { name: "Finished" }).getAttribute("aria-pressed"), "true");
      assert.equal(await total(page), "10 records in total");
      const badges = await rows(page).locator("td:nth-child(3)").allTextContents();
      assert.ok(badges.every((text) => text === "Finished"), badges.join());

      // Nothing matches: the filtered empty state, whose reset keeps the sort order.
      await page.getByTestId("record-sort").click();
      await page.getByTestId("record-search").fill("Nobody");
      await page.getByText("No matching records").waitFor();
      await page.getByRole("button", { name: "Clear filters" }).click();
      await waitForRows(page, 10);
      assert.deepEqual(sent.at(-1), { page: "1", size: "10", type: "1", sort_order: "asc" });
      assert.equal((await companies(page))[0], "Acme 1");
      assert.match(await page.getByTestId("record-sort").textContent(), /Oldest first/);

      await page.getByRole("navigation", { name: "pagination" }).getByRole("button", { name: "3", exact: true }).click();
      await waitForRows(page, 5);
      assert.equal(sent.at(-1).page, "3");
      assert.deepEqual(await companies(page), ["Acme 21", "Globex 22", "Initech 23", "Umbrella 24", "Hooli 25"]);
    } finally {
      await app.close();
    }
  });

  test("deleting the last row of the last page moves back a page, and the tab stays", async () => {
    const { token, recordIds } = await seededUser(service, 25);
    // Leave one record on page 3 (the five oldest are there, newest first).
    for (const id of recordIds.slice(1, 5)) await service.post("/copilot/delete", { record_id: id }, token);
    const app = await openApp(preview, service, { token, path: "/copilot?tab=interview" });
    const { page } = app;
    try {
      await waitForRows(page, 10);
      const pager = page.getByRole("navigation", { name: "pagination" });
      await pager.getByRole("button", { name: "3", exact: true }).click();
      await waitForRows(page, 1);
      assert.deepEqual(await companies(page), ["Acme 1"]);

      await rows(page).getByRole("button", { name: "Delete" }).click();
      const dialog = page.getByRole("alertdialog");
      assert.match(await dialog.textContent(), /Delete this interview\?/);
      await dialog.getByRole("button", { name: "Delete" }).click();
      await dialog.waitFor({ state: "detached" });

      await waitForRows(page, 10);
      assert.equal(await total(page), "20 records in total");
      assert.equal(await pager.getByRole("button", { name: "2", exact: true }).getAttribute("aria-current"), "page");
      assert.equal(await pager.getByRole("button", { name: "3", exact: true }).count(), 0);
      assert.equal(new URL(page.url()).search, "?tab=interview");
      await page.getByText("Record deleted").waitFor();
    } finally {
      await app.close();
    }
  });

  test("a running record can be deleted from the list, and the service no longer has it", async () => {
    const { token, recordIds } = await seededUser(service, 2, { statuses: [1] });
    const app = await openApp(preview, service, { token, path: "/copilot?tab=interview" });
    const { page } = app;
    try {
      await waitForRows(page, 2);
      const running = rows(page).filter({ hasText: "Globex 2" });
      assert.match(await running.textContent(), /In progress/);
      await running.getByRole("button", { name: "Delete" }).click();
      await page.getByRole("alertdialog").getByRole("button", { name: "Delete" }).click();
      await waitForRows(page, 1);
      const detail = await fetch(`${service.base}/copilot/detail?record_id=${recordIds[1]}`, { headers: { "jwt-token": token } });
      assert.equal(detail.status, 404);
    } finally {
      await app.close();
    }
  });

  test("the plain list at /interview: credits from consume_time, cards open on Enter, deletes with interview texts", async () => {
    const { token, user_id: userId } = await service.post("/__test/users", {});
    const { record_id: recordId } = await service.post("/__test/records", {
      user_id: userId,
      status: 2,
      company: "Initech",
      position: "Chef",
      duration: 0,
      consume_time: 300,
    });
    const app = await openApp(preview, service, { token, path: "/copilot?tab=interview" });
    const { page } = app;
    try {
      // The full list prefers `duration`, even when it is 0.
      await waitForRows(page, 1);
      assert.match(await rows(page).locator("td:nth-child(5)").textContent(), /^0 Second$/);

      await page.goto(preview.baseUrl + "/interview");
      const row = page.getByTestId("interview-record-row");
      await row.waitFor();
      assert.match(await row.textContent(), /5 points/);

      await page.setViewportSize({ width: 390, height: 844 });
      const card = page.getByTestId("interview-record-card");
      await card.focus();
      await page.keyboard.press("Enter");
      await page.waitForURL((url) => url.pathname === `/interview/${recordId}`);
      await page.goBack();

      await page.getByTestId("interview-record-card").getByRole("button", { name: "Delete" }).click();
      const dialog = page.getByRole("alertdialog");
      assert.match(await dialog.textContent(), /Delete this interview\?/);
      await dialog.getByRole("button", { name: "Delete" }).click();
      await page.getByText("No interviews yet").waitFor();
      assert.equal(new URL(page.url()).pathname, "/interview");
    } finally {
      await app.close();
    }
  });
});
