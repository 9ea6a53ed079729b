// Answer cards in Chromium against the substitute service: a streamed answer with math and code,
// the reader's place kept while questions arrive above, and hostile questions and answers that
// must never run script. Run after `npm run build:test`: node --test e2e/answers.test.mjs
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { startPreview } from "./lib/harness.mjs";
import { openAnswersPage, startTestService } from "./lib/answersService.mjs";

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

async function ask(page, question) {
  await page.getByTestId("ask-input").fill(question);
  await page.getByTestId("ask-button").click();
}

/** Waits until every card's answer has ended (no streaming view and no waiting line left). */
async function waitForAnswers(page, count) {
  await page.waitForFunction(
    (n) =>
      document.querySelectorAll('[data-testid="answer"] [data-streaming="false"], [data-testid="answer-area"] [role="alert"]').length >= n &&
      document.querySelectorAll('[data-testid="answer-waiting"], [data-streaming="true"]').length === 0,
    count,
    { timeout: 20_000 },
  );
}

describe("answer stream", () => {
  test("a streamed answer renders its formula and highlighted code", async () => {
    const { page, close } = await openAnswersPage(preview, service);
    try {
      await service.post("/__test/question_script", { question: "How do you sum a range?", delay_ms: 10, chunk_size: 7 });
      await ask(page, "How do you sum a range?");
      // While streaming, the half-received fence and "$$" are closed in the rendered copy.
      await page.waitForSelector('[data-streaming="true"]');
      await waitForAnswers(page, 1);

      const answer = page.getByTestId("answer");
      assert.ok((await answer.locator(".katex-display").count()) >= 1, "display formula rendered by KaTeX");
      assert.ok((await answer.locator(".katex").count()) >= 3, "inline formulas rendered");
      assert.match(await answer.locator(".katex-display annotation").first().textContent(), /\\sum_\{i=1\}\^\{n\}/);
      const code = answer.locator("pre code.language-ts");
      assert.equal(await code.count(), 1);
      assert.ok((await code.locator(".hljs-keyword").count()) > 0, "keywords highlighted");
      assert.match(await code.textContent(), /function sumFirst\(n: number\)/);
      assert.equal(await answer.locator("table").count(), 1, "GFM table rendered");
      assert.equal(await answer.locator(".markdown-fit").count(), 1);
      assert.match(await page.getByTestId("reasoning").textContent(), /Thinking/);
    } finally {
      await close();
    }
  });

  test("radicals, arrows, braces and vector accents are drawn at their size in an answer card", async () => {
    const { page, close } = await openAnswersPage(preview, service, { query: "&bench=1" });
    try {
      await page.waitForFunction(() => Boolean(window.__answersBench));
      const formulas = [
        "$\\sqrt{x^2+1}$",
        "$a \\xrightarrow{f} b$",
        "$\\vec{F} = m\\vec{a}$",
        "$$\n\\overbrace{a+b}^{2} = \\sqrt{\\frac{d}{e}}\n$$",
      ];
      await page.evaluate((text) => window.__answersBench(text, false), formulas.join("\n\n"));
      const answer = page.locator('[data-message-id="bench"] [data-testid="answer"]');
      await answer.locator(".katex-display").waitFor();
      assert.equal(await answer.locator(".markdown-fit").count(), 1, "the card's answer fits its width");
      // KaTeX stretches these SVGs over the box around them; a general rule for images squeezed them to nothing.
      const sizes = await answer.locator(".katex svg").evaluateAll((svgs) =>
        svgs.map((svg) => {
          const box = svg.getBoundingClientRect();
          return { width: box.width, height: box.height };
        }),
      );
      assert.ok(sizes.length >= 6, `SVG strokes found: ${sizes.length}`);
      for (const size of sizes) assert.ok(size.width > 2 && size.height > 2, `an SVG stroke is ${size.width} x ${size.height}`);
    } finally {
      await close();
    }
  });

  test("finished runs of a long answer are sealed without moving any of its blocks, at any width", async () => {
    const { page, close } = await openAnswersPage(preview, service, { query: "&bench=1" });
    try {
      await page.waitForFunction(() => Boolean(window.__answersBench));
      // Runs (16 pieces) start and end on blocks of different kinds, whose margins differ: headings,
      // paragraphs, code, formulas, tables, lists, quotes and rules.
      const kinds = [
        "### Step",
        "A paragraph with $x^2$ that is long enough to take more lines when the window gets narrower: it goes on about the cost of each step, the memory it keeps and what it would take to do better.",
        "```ts\nconst a = 1;\n```",
        "$$\n\\frac{a}{b}\n$$",
        "| a | b |\n| --- | --- |\n| 1 | 2 |",
        "- one\n- two",
        "> quoted",
        "---",
        "1. first\n2. second",
      ];
      const pieces = Array.from({ length: 100 }, (_, index) => kinds[index % kinds.length]);
      await page.evaluate(async (text) => {
        for (let share = 1; share <= 10; share++) {
          window.__answersBench(text.slice(0, Math.ceil((text.length * share) / 10)), true);
          await new Promise((resolve) => setTimeout(resolve, 120));
        }
        window.__answersBench(text, false);
      }, pieces.join("\n\n"));
      const root = page.locator('[data-message-id="bench"] [data-testid="markdown-content"]');
      await root.locator(".markdown-run-sealed").nth(2).waitFor({ state: "attached" });
      // Runs are sealed when the page is idle.
      await page.waitForTimeout(1500);
      // A narrower window: the sealed runs, on screen or not, are laid out again and sealed anew.
      await page.setViewportSize({ width: 420, height: 800 });
      await page.waitForTimeout(1500);
      const tops = await root.evaluate((element) => {
        // The runs' boxes only: asking where a block inside a skipped run is would lay it out.
        const measure = () => {
          const top = element.getBoundingClientRect().top;
          return [...element.querySelectorAll(".markdown-run")].flatMap((run) => {
            const box = run.getBoundingClientRect();
            return [box.top - top, box.bottom - top];
          });
        };
        const sealed = [...element.querySelectorAll(".markdown-run-sealed")];
        const withSeals = measure();
        for (const run of sealed) {
          run.classList.remove("markdown-run-sealed");
          run.removeAttribute("style");
        }
        return { sealed: sealed.length, withSeals, without: measure() };
      });
      assert.ok(tops.sealed >= 3, `sealed runs: ${tops.sealed}`);
      assert.equal(tops.withSeals.length, tops.without.length);
      tops.withSeals.forEach((top, index) =>
        assert.ok(Math.abs(top - tops.without[index]) < 0.02, `run edge ${index} at ${top} sealed, ${tops.without[index]} plain`),
      );
    } finally {
      await close();
    }
  });

  test("a 1209 refusal shows the purchase panel instead of an answer", async () => {
    const { page, close } = await openAnswersPage(preview, service);
    try {
      await service.post("/__test/failures", { path: "/copilot/question", status: 402, code: 1209, message: "Insufficient balance" });
      await ask(page, "Will this be answered?");
      const alert = page.getByRole("alert");
      await alert.waitFor();
      assert.match(await alert.textContent(), /Insufficient balance/);
      assert.equal(await alert.getByRole("link").getAttribute("href"), "/charge");
      assert.equal(await page.getByTestId("answer").count(), 0);
    } finally {
      await close();
    }
  });
});

describe("reading position", () => {
  test("two cards inserted above keep the reader's card in place and show '2 new'", async () => {
    const { page, close } = await openAnswersPage(preview, service, { height: 700 });
    try {
      const long = (n) => `Answer ${n}\n\n` + Array.from({ length: 12 }, (_, i) => `Paragraph ${i} of answer ${n}.`).join("\n\n");
      await page.evaluate((answers) => {
        window.__answersDemo.add(answers.map((answer, i) => ({ messageId: `seed-${i}`, question: `Seed question ${i}`, answer, isQuestionEnd: true, isAnswerEnd: true, role: 1 })));
      }, [0, 1, 2, 3, 4, 5].map(long));
      const list = page.getByTestId("message-list");
      const third = page.locator('[data-message-id="seed-2"]');
      await third.waitFor();
      // The renderer loads with the first answer; the plain text shown until then is laid out differently.
      await page.waitForSelector('[data-testid="markdown-loading"]', { state: "detached" });
      // Read the third card: bring its top 40 px below the list's top.
      await page.evaluate(() => {
        const container = document.querySelector('[data-testid="message-list"]');
        const card = document.querySelector('[data-message-id="seed-2"]');
        container.scrollTop += card.getBoundingClientRect().top - container.getBoundingClientRect().top - 40;
      });
      await page.waitForTimeout(100);
      const topBefore = await third.evaluate((el) => el.getBoundingClientRect().top);

      await page.evaluate(() => {
        window.__answersDemo.add([
          { messageId: "new-1", question: "New question A", answer: "Short answer.\n\nWith two paragraphs.", isQuestionEnd: true, isAnswerEnd: true, role: 1 },
        ]);
      });
      await page.waitForTimeout(50);
      await page.evaluate(() => {
        window.__answersDemo.add([{ messageId: "new-2", question: "New question B", answer: "Another answer.", isQuestionEnd: true, isAnswerEnd: true, role: 1 }]);
      });
      const button = page.getByTestId("back-to-latest");
      await button.waitFor();
      await page.waitForTimeout(100);
      const topAfter = await third.evaluate((el) => el.getBoundingClientRect().top);
      assert.ok(Math.abs(topAfter - topBefore) <= 1, `the read card moved from ${topBefore} to ${topAfter}`);
      assert.equal((await button.textContent()).trim(), "2 new · Back to latest");

      await button.click();
      await page.waitForFunction(() => document.querySelector('[data-testid="message-list"]').scrollTop === 0);
      await page.waitForSelector('[data-testid="back-to-latest"]', { state: "detached" });
      assert.equal(await list.evaluate((el) => el.style.getPropertyValue("overflow-anchor")), "none");
    } finally {
      await close();
    }
  });
});

const PAYLOADS = [
  "<script>window.__xss.push('script')</script>",
  '<img src="x" onerror="window.__xss.push(\'img\')">',
  '<svg onload="window.__xss.push(\'svg\')"><circle r="5"/></svg>',
  '<a href="javascript:window.__xss.push(\'a\')">html link</a>',
  "[md link](javascript:window.__xss.push('md'))",
  "![md image](javascript:window.__xss.push('mdimg'))",
  '<iframe src="javascript:window.__xss.push(\'iframe\')"></iframe>',
  '<details open ontoggle="window.__xss.push(\'details\')">x</details>',
  "$\\href{javascript:window.__xss.push('katex')}{tex link}$",
  "[data link](data:text/html,<script>window.__xss.push('data')</script>)",
];

describe("hostile content", () => {
  test("script tags, handlers, javascript: links and SVG in questions and answers execute nothing", async () => {
    const { page, close } = await openAnswersPage(preview, service, { height: 1000 });
    const dialogs = [];
    page.on("dialog", async (dialog) => {
      dialogs.push(dialog.message());
      await dialog.dismiss();
    });
    try {
      await page.evaluate(() => {
        window.__xss = [];
      });
      // Typed questions: the service also quotes them back inside its markdown answer.
      for (const payload of PAYLOADS.slice(0, 4)) await ask(page, `Explain ${payload} please`);
      // Answers made of the payloads themselves.
      const hostileAnswer = PAYLOADS.join("\n\n") + "\n\n```html\n<script>window.__xss.push('code')</script>\n```";
      await service.post("/__test/question_script", { question: "Hostile answer", answer: hostileAnswer, delay_ms: 0, chunk_size: 15 });
      await ask(page, "Hostile answer");
      // A screenshot question carries HTML, which goes through the sanitiser.
      await page.evaluate((html) => {
        window.__answersDemo.add([{ messageId: "vision", question: html, fromVision: true, isQuestionEnd: true, isAnswerEnd: true, answer: "ok", role: 1 }]);
      }, PAYLOADS.join(""));
      await waitForAnswers(page, 6);

      // Follow every link and hover every image the answers rendered.
      for (const link of await page.locator('[data-testid="message-list"] a').all()) {
        const href = (await link.getAttribute("href")) ?? "";
        assert.doesNotMatch(href, /^\s*(javascript|data):/i, `unsafe link kept: ${href}`);
        await link.click({ modifiers: ["Control"] }).catch(() => {});
      }
      await page.waitForTimeout(300);

      const dom = await page.evaluate(() => {
        const list = document.querySelector('[data-testid="message-list"]');
        const attributes = [...list.querySelectorAll("*")].flatMap((el) => [...el.attributes].map((a) => a.name)).filter((name) => name.startsWith("on"));
        return {
          scripts: list.querySelectorAll("script, iframe, svg circle, details").length,
          handlers: attributes,
          text: list.textContent,
        };
      });
      assert.deepEqual(await page.evaluate(() => window.__xss), [], "a payload ran");
      assert.deepEqual(dialogs, []);
      assert.equal(dom.scripts, 0, "active elements rendered");
      assert.deepEqual(dom.handlers, []);
      assert.ok(dom.text.includes("<script>window.__xss.push('script')</script>"), "raw HTML in answers is shown as text");
    } finally {
      await close();
    }
  });
});
