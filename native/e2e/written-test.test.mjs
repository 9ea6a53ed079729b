// A written test in the real host: started by clicks from "/written-test"; a question shown in a
// window of its own is captured by the screenshot shortcut (xdotool), uploaded to the substitute
// service (127.0.0.1:8002) and answered into its card; multi-image questions, a triple-click
// region, automatic screenshots, and leaving the page while a picture is uploading.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { startSession, waitFor, sleep, waitForApp } from "./lib/webdriver.mjs";
import { BINARY, privateHome } from "./lib/desktop.mjs";
import { SERVICE_URL, api, startService } from "./lib/service.mjs";
import {
  WATCH_CARDS,
  cards,
  decodeJpeg,
  hostWindowToTheLeft,
  pressOver,
  recordItems,
  showQuestionWindow,
  signInAtLevel3,
  startWrittenTestByClicks,
  tripleClickAt,
  sessionStatus,
} from "./lib/writtenTest.mjs";

const QUESTION = "Q7. What is 17 x 3 ?";
const MULTI_IMAGE_QUESTION = "Answer the questions in multiple images";
export const SCREENSHOT = "/tmp/brevanto-written-test.png";

async function uploadedImage(url) {
  assert.ok(url.startsWith(`${SERVICE_URL}/uploads/screenshots/`), url);
  const response = await fetch(url);
  assert.equal(response.headers.get("content-type"), "image/jpeg");
  return decodeJpeg(Buffer.from(await response.arrayBuffer()));
}

/** Share of bright and of dark pixels inside a rectangle of a decoded picture. */
function tones(image, { X, Y, WIDTH, HEIGHT }) {
  let bright = 0;
  let dark = 0;
  for (let y = Y; y < Y + HEIGHT; y++) {
    for (let x = X; x < X + WIDTH; x++) {
      const at = (y * image.width + x) * 4;
      const level = (image.data[at] + image.data[at + 1] + image.data[at + 2]) / 3;
      if (level > 200) bright++;
      else if (level < 90) dark++;
    }
  }
  const total = WIDTH * HEIGHT;
  return { bright: bright / total, dark: dark / total };
}

describe("a written test in the desktop host", () => {
  let service, home, driver, s, token, recordId, question;

  const newCards = async (before) => (await cards(s)).filter((card) => !before.some((old) => old.id === card.id));
  const answered = (card) => card.states.includes("answer");
  // Uploads held back in the page for a moment, as on a slower network.
  const holdUploads = (ms) => s.execute(`window.__holdUploadsMs = ${ms}; return true;`);
  // Answers streamed slowly enough that each stage is on screen for a while.
  const slowAnswers = async (count) => {
    for (let i = 0; i < count; i++) await api("/__test/question_script", { body: { stream: "vision", delay_ms: 120, chunk_size: 24 } });
  };

  before(async () => {
    service = await startService();
    home = privateHome();
    driver = await startSession({ binary: BINARY, env: home.env });
    s = driver.session;
    await waitForApp(s);
    ({ token } = await signInAtLevel3(s));
    await s.execute("localStorage.setItem('autoScreenshotIntervalSeconds', '10'); return true;");
    await hostWindowToTheLeft();
    recordId = await startWrittenTestByClicks(s);
    question = await showQuestionWindow(QUESTION);
    await s.execute(WATCH_CARDS);
  });

  after(async () => {
    question?.child.kill();
    await driver?.stop();
    home?.cleanup();
    await service?.stop();
  });

  test("the screenshot shortcut captures the question; its card goes uploading → thinking → streamed answer", async () => {
    // Monitoring starts once the host has granted it: the status passes "authorized" on its way.
    await waitFor(
      () => s.execute(`return document.querySelector('[data-testid="triple-click-status"]')?.dataset.key === "interview.shortcutGuide.status.active"`),
      { message: "triple-click monitoring active" },
    );
    await slowAnswers(1);
    await holdUploads(400);
    await pressOver(question.id, "ctrl+q");
    const [card] = await waitFor(async () => {
      const found = (await cards(s)).filter(answered);
      return found.length === 1 ? found : null;
    }, { message: "an answered screenshot card", timeout: 20000 });
    const [item] = await waitFor(async () => {
      const items = await recordItems(token, recordId);
      return items.length === 1 ? items : null;
    }, { message: "the exchange kept with the record", timeout: 20000 });
    const final = (await cards(s)).find((c) => c.id === card.id);
    assert.deepEqual(final.states, ["uploading", "aiThinking", "answer"]);
    assert.ok(final.images[0].startsWith("blob:"), "shown from the page's own copy");
    assert.ok(final.answer.length > 20, final.answer);
    assert.equal(item.images.length, 1);

    // The uploaded picture is the whole screen, and the question window is on it where it was.
    const image = await uploadedImage(item.images[0]);
    assert.deepEqual([image.width, image.height], [1920, 1080]);
    const inside = tones(image, question.geometry);
    assert.ok(inside.bright > 0.8 && inside.dark > 0.002, `the question window's white page with its text: ${JSON.stringify(inside)}`);
    // The image shows in the page too: the policy admits the service's address.
    const shown = await s.executeAsync(`
      const done = arguments[0];
      const img = new Image();
      img.onload = () => done(img.naturalWidth);
      img.onerror = () => done("blocked");
      img.src = ${JSON.stringify(item.images[0])};`);
    assert.equal(shown, 1920);
  });

  test("two shots in multi-image mode make one question with two images", async () => {
    const before = await cards(s);
    const itemsBefore = (await recordItems(token, recordId)).length;
    await slowAnswers(1);
    await sleep(1100);
    await pressOver(question.id, "ctrl+b");
    await waitFor(() => s.execute(`return document.querySelector('[data-testid="multi-image"]').dataset.active === "true"`), {
      message: "multi-image mode on",
    });
    const toggledAt = Date.now();
    for (const count of [1, 2]) {
      await pressOver(question.id, "ctrl+q");
      await waitFor(
        () => s.execute(`return document.querySelector('[data-testid="multi-image-count"]')?.textContent`).then((text) => text?.startsWith(String(count))),
        { message: `${count} image(s) collected`, timeout: 15000 },
      );
      await sleep(1100);
    }
    await waitFor(() => s.execute(`return document.querySelector('[data-testid="multi-image"]').innerText.includes("Done, ask")`), {
      message: "both uploads in",
      timeout: 15000,
    });
    await sleep(Math.max(0, 900 - (Date.now() - toggledAt)));
    await pressOver(question.id, "ctrl+b");

    const asked = await waitFor(async () => {
      const found = (await newCards(before)).filter((card) => card.question === MULTI_IMAGE_QUESTION && answered(card));
      return found.length === 1 ? found[0] : null;
    }, { message: "the multi-image question answered", timeout: 20000 });
    assert.deepEqual(asked.states, ["aiThinking", "answer"]);
    const fresh = await newCards(before);
    assert.equal(fresh.length, 3, "two collected pictures and one question");
    assert.equal(fresh.filter((card) => card.images.length === 1).length, 2);
    const item = await waitFor(async () => {
      const items = await recordItems(token, recordId);
      return items.length === itemsBefore + 1 ? items.at(-1) : null;
    }, { message: "the multi-image exchange kept", timeout: 20000 });
    assert.equal(item.images.length, 2);
    assert.equal(await s.execute(`return document.querySelector('[data-testid="multi-image"]').dataset.active`), "false");
  });

  test("a triple-click region capture makes a card of that region", async () => {
    const before = await cards(s);
    const itemsBefore = (await recordItems(token, recordId)).length;
    const { X, Y, WIDTH, HEIGHT } = question.geometry;
    const first = { x: X + 20, y: Y + 20 };
    const second = { x: X + WIDTH - 30, y: Y + HEIGHT - 70 };
    await slowAnswers(1);
    await holdUploads(400);
    await tripleClickAt(first.x, first.y);
    await waitFor(
      () => s.execute(`return document.querySelector('[data-testid="triple-click-status"]').dataset.key`).then((key) => key.endsWith("waitingSecondPoint")),
      { message: "the first corner taken", timeout: 5000 },
    );
    await tripleClickAt(second.x, second.y);
    const card = await waitFor(async () => {
      const found = (await newCards(before)).filter(answered);
      return found.length === 1 ? found[0] : null;
    }, { message: "the region's card answered", timeout: 20000 });
    assert.deepEqual(card.states, ["uploading", "aiThinking", "answer"]);
    await waitFor(
      () => s.execute(`return document.querySelector('[data-testid="triple-click-status"]').dataset.key`).then((key) => key.endsWith("active")),
      { message: "ready for the next region", timeout: 5000 },
    );
    const item = await waitFor(async () => {
      const items = await recordItems(token, recordId);
      return items.length === itemsBefore + 1 ? items.at(-1) : null;
    }, { message: "the region's exchange kept", timeout: 20000 });
    const image = await uploadedImage(item.images[0]);
    assert.deepEqual([image.width, image.height], [second.x - first.x, second.y - first.y]);
    assert.ok(tones(image, { X: 0, Y: 0, WIDTH: image.width, HEIGHT: image.height }).bright > 0.8, "inside the question window");
  });

  test("automatic screenshots every 10 s make cards, and stop when switched off", async () => {
    const before = await cards(s);
    await holdUploads(0);
    await slowAnswers(2);
    await sleep(1100);
    await s.click('[data-testid="auto-screenshot"]');
    const startedAt = Date.now();
    await waitFor(() => s.execute(`return document.querySelector('[data-testid="auto-screenshot"]').dataset.active === "true"`), {
      message: "automatic screenshots on",
    });
    const automatic = await waitFor(async () => {
      // A card reaches its answer state a moment before the streamed text is drawn in it.
      const found = (await newCards(before)).filter((card) => answered(card) && card.answer !== "");
      return found.length >= 2 ? found : null;
    }, { message: "two automatic cards with their answers", timeout: 35000 });
    const secondAfter = Date.now() - startedAt;
    assert.ok(secondAfter >= 9000, `the second picture came after the interval, not at once (${secondAfter} ms)`);
    assert.ok(automatic.every((card) => card.images.length === 1), JSON.stringify(automatic));

    await s.click('[data-testid="auto-screenshot"]');
    await waitFor(() => s.execute(`return document.querySelector('[data-testid="auto-screenshot"]').dataset.active === "false"`), {
      message: "automatic screenshots off",
    });
    // A capture already under way when the switch went off may still arrive.
    await sleep(2000);
    const settled = (await cards(s)).length;
    await sleep(11000);
    assert.equal((await cards(s)).length, settled, "no picture after the switch went off");
    await sleep(300);
    const { writeFileSync } = await import("node:fs");
    writeFileSync(SCREENSHOT, await s.screenshot());
  });

  test("leaving during an upload adds nothing, and the page's shortcuts and click counting go with it", async () => {
    await waitFor(async () => (await recordItems(token, recordId)).length >= 5, { message: "earlier exchanges kept", timeout: 20000 });
    const itemsBefore = (await recordItems(token, recordId)).length;
    const before = await cards(s);
    await holdUploads(3000);
    await sleep(1100);
    await pressOver(question.id, "ctrl+q");
    await waitFor(async () => (await newCards(before)).some((card) => card.states.at(-1) === "uploading"), {
      message: "a picture uploading",
      timeout: 10000,
    });
    await s.execute("history.back(); return true;");
    await waitFor(async () => (await s.url()).endsWith("/written-test"), { message: "back on the list" });
    // The list route is lazy: the session page stays on screen until its chunk has loaded.
    await waitFor(async () => (await sessionStatus(s)) === null, { message: "the session page gone", timeout: 5000 });
    await sleep(5000);
    assert.equal((await recordItems(token, recordId)).length, itemsBefore, "no question reached the record");
    assert.deepEqual(await s.invoke("plugin:global-shortcut|is_registered", { shortcut: "Control+Q" }), { ok: false });
    const status = await s.invoke("get_triple_click_monitoring_status");
    assert.equal(status.ok.enabled, false, JSON.stringify(status));
  });
});
