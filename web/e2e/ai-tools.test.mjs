// The tools menu of the session page against the substitute service: the member level decides
// which switches turn on, couplings follow, and a stream asking above the level is refused there too.
// Needs the test build (npm run build:test). Run: node --test e2e/ai-tools.test.mjs
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { CHROMIUM_ARGS, launchContext, startPreview } from "./lib/harness.mjs";
import { startTestService } from "./lib/answersService.mjs";

let preview, service;
before(async () => {
  preview = await startPreview();
  service = await startTestService(preview.baseUrl);
});
after(async () => {
  await service?.stop();
  await preview?.stop();
});

async function openSession(cents) {
  const { token, user_id: userId } = await service.post("/__test/users", { member_days: 30 });
  await service.post("/__test/user_standing", { user_id: userId, cumulative_amount_cents: cents });
  const { record_id: recordId } = await service.post("/__test/records", { user_id: userId, status: 1, company: "Acme", position: "Backend" });
  const session = await launchContext({
    viewport: { width: 1100, height: 800 },
    locale: "en-US",
    args: [...CHROMIUM_ARGS, `--host-resolver-rules=MAP 127.0.0.1:8002 127.0.0.1:${service.port}`],
  });
  const page = session.context.pages()[0] ?? (await session.context.newPage());
  await page.addInitScript((stored) => {
    localStorage.setItem("authing_token", stored);
    localStorage.setItem("brevanto_ui_language", "en");
    localStorage.setItem("interviewAudioPreferences", JSON.stringify({ sourceMode: 2 }));
  }, token);
  await page.goto(`${preview.baseUrl}/interview/${recordId}`);
  await page.getByTestId("interview-session").waitFor();
  return { page, token, recordId, close: session.close };
}

test("a level-1 user finds deep thinking locked at its level, the calculator free, and the service refuses web search too", async () => {
  const s = await openSession(0);
  try {
    await s.page.getByTestId("ai-tools-menu").click();
    const deep = s.page.getByTestId("ai-tool-deepThink");
    await deep.waitFor();
    assert.equal(await deep.getAttribute("data-disabled"), "true");
    assert.match(await deep.innerText(), /Deep thinking requires L2/);
    await s.page.getByTestId("ai-tool-calculator").click();
    assert.equal(await s.page.getByTestId("ai-tool-calculator").getAttribute("data-checked"), "true");
    assert.equal(await s.page.getByTestId("ai-tools-count").innerText(), "1");

    const refused = await s.page.evaluate(async ({ token, recordId }) => {
      const res = await fetch("http://127.0.0.1:8002/copilot/question", {
        method: "POST",
        headers: { "jwt-token": token },
        body: JSON.stringify({ record_id: recordId, question: "What is new in TypeScript?", enable_web_search: true }),
      });
      return { status: res.status, body: await res.json() };
    }, { token: s.token, recordId: s.recordId });
    assert.equal(refused.status, 402);
    assert.match(refused.body.message, /Web Search requires L2/);
  } finally {
    await s.close();
  }
});

test("a level-3 user: the code interpreter brings deep thinking and drops the calculator; web search blocks image processing", async () => {
  const s = await openSession(3900);
  try {
    await s.page.getByTestId("ai-tools-menu").click();
    const row = (id) => s.page.getByTestId(`ai-tool-${id}`);
    await row("calculator").click();
    await row("codeInterpreter").click();
    await s.page.getByText("Code verification and deep thinking enabled").waitFor();
    assert.deepEqual(
      await Promise.all(["codeInterpreter", "deepThink", "calculator"].map((id) => row(id).getAttribute("data-checked"))),
      ["true", "true", "false"],
    );
    await row("webSearch").click();
    assert.equal(await row("imageProcess").getAttribute("data-disabled"), "true");
    assert.match(await row("imageProcess").innerText(), /can’t use Web Search and Image Processing/);
  } finally {
    await s.close();
  }
});
