// Browser checks of the UI kit page (/__kit) in Chromium: touch sizes, sheets versus
// centred dialogs, no sideways overflow, themes, toasts and language detection.
// Run after `npm run build:test`: node --test e2e/ui-kit.test.mjs
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchContext, startPreview, webDir } from "./lib/harness.mjs";

const shots = join(webDir, "e2e", "screenshots");
mkdirSync(shots, { recursive: true });

let preview;
before(async () => {
  preview = await startPreview();
});
after(async () => {
  await preview?.stop();
});

async function openKit({ width, height, theme = "light", language = "en", locale = "en-US" }) {
  const session = await launchContext({ viewport: { width, height }, locale, hasTouch: width < 768 });
  const page = session.context.pages()[0] ?? (await session.context.newPage());
  await page.addInitScript(
    ([storedTheme, storedLanguage]) => {
      if (!sessionStorage.getItem("kit-seeded")) {
        localStorage.setItem("app_theme", storedTheme);
        if (storedLanguage) localStorage.setItem("brevanto_ui_language", storedLanguage);
        else localStorage.removeItem("brevanto_ui_language");
        sessionStorage.setItem("kit-seeded", "1");
      }
    },
    [theme, language],
  );
  await page.goto(preview.baseUrl + "/__kit");
  await page.getByTestId("kit-ready").waitFor();
  return { page, close: session.close };
}

function horizontalOverflow(page) {
  return page.evaluate(() => {
    const root = document.documentElement;
    return Math.max(root.scrollWidth, document.body.scrollWidth) - root.clientWidth;
  });
}

// Every visible interactive control, with its rendered height and font size.
function controlSizes(page) {
  return page.evaluate(() => {
    const selector = "button, input, textarea, select, [role=combobox], [role=switch], [role=tab]";
    return [...document.querySelectorAll(selector)]
      .filter((element) => {
        const rect = element.getBoundingClientRect();
        return rect.width > 0 && rect.height > 0 && getComputedStyle(element).visibility !== "hidden";
      })
      .filter((element) => !element.closest("[data-sonner-toaster]"))
      .map((element) => ({
        label: (element.getAttribute("aria-label") || element.textContent || element.tagName).trim().slice(0, 40),
        tag: element.tagName.toLowerCase(),
        height: element.getBoundingClientRect().height,
        fontSize: parseFloat(getComputedStyle(element).fontSize),
      }));
  });
}

for (const theme of ["light", "dark"]) {
  describe(`kit in the ${theme} theme`, () => {
    test("phone (390 px): 44 px controls, 16 px inputs, bottom-sheet dialogs, no overflow", async () => {
      const { page, close } = await openKit({ width: 390, height: 844, theme });
      try {
        assert.equal(await page.getByTestId("kit-layout").textContent().then((t) => t.split(" ")[0]), "phone");
        assert.deepEqual(await page.evaluate(() => [...document.documentElement.classList]), [theme]);
        assert.equal(await horizontalOverflow(page), 0, "page scrolls sideways");

        const controls = await controlSizes(page);
        assert.ok(controls.length > 20, "kit controls rendered");
        const small = controls.filter((control) => control.height < 44 - 0.5);
        assert.deepEqual(small, [], "controls below 44 px on a phone");
        const smallText = controls.filter((c) => ["input", "textarea", "select"].includes(c.tag) && c.fontSize < 16);
        assert.deepEqual(smallText, [], "inputs below 16 px text on a phone");
        await page.screenshot({ path: join(shots, `kit-390-${theme}.png`), fullPage: true });

        for (const trigger of ["open-dialog", "open-alert"]) {
          await page.getByTestId(trigger).click();
          const dialog = page.locator("[role=dialog], [role=alertdialog]").first();
          await dialog.waitFor();
          await page.waitForTimeout(400);
          const box = await dialog.boundingBox();
          const radius = await dialog.evaluate((element) => getComputedStyle(element).borderTopLeftRadius);
          assert.ok(Math.abs(box.x) < 1 && Math.abs(box.width - 390) < 1, `${trigger}: full width sheet`);
          assert.ok(Math.abs(box.y + box.height - 844) < 1, `${trigger}: sheet sits on the bottom edge`);
          assert.equal(radius, "28px");
          const footerButtons = await dialog.locator("button").evaluateAll((buttons) =>
            buttons.map((button) => button.getBoundingClientRect().height),
          );
          assert.ok(footerButtons.every((height) => height >= 43.5), `${trigger}: dialog buttons 44 px`);
          assert.equal(await horizontalOverflow(page), 0);
          await page.screenshot({ path: join(shots, `kit-390-${theme}-${trigger}.png`) });
          await page.keyboard.press("Escape");
          await dialog.waitFor({ state: "detached" });
        }
      } finally {
        await close();
      }
    });

    test("desktop (1280 px): dense controls, centred dialogs, no overflow", async () => {
      const { page, close } = await openKit({ width: 1280, height: 800, theme });
      try {
        assert.equal(await page.getByTestId("kit-layout").textContent().then((t) => t.split(" ")[0]), "desktop");
        assert.equal(await horizontalOverflow(page), 0, "page scrolls sideways");
        const save = await page.getByRole("button", { name: "Save" }).first().boundingBox();
        assert.equal(Math.round(save.height), 36);
        const input = await page.locator("#kit-input").evaluate((element) => ({
          height: element.getBoundingClientRect().height,
          fontSize: getComputedStyle(element).fontSize,
        }));
        assert.deepEqual(input, { height: 36, fontSize: "14px" });
        await page.screenshot({ path: join(shots, `kit-1280-${theme}.png`), fullPage: true });

        await page.getByTestId("open-dialog").click();
        const dialog = page.getByRole("dialog");
        await dialog.waitFor();
        await page.waitForTimeout(400);
        const box = await dialog.boundingBox();
        assert.ok(box.width <= 512.5, "centred panel at most 512 px wide");
        assert.ok(Math.abs(box.x + box.width / 2 - 640) < 1, "horizontally centred");
        assert.ok(Math.abs(box.y + box.height / 2 - 400) < 1, "vertically centred");
        await page.screenshot({ path: join(shots, `kit-1280-${theme}-dialog.png`) });
      } finally {
        await close();
      }
    });
  });
}

test("theme toggle switches at once and persists", async () => {
  const { page, close } = await openKit({ width: 1280, height: 800, theme: "light" });
  try {
    await page.getByRole("button", { name: "Dark" }).click();
    assert.deepEqual(await page.evaluate(() => [...document.documentElement.classList]), ["dark"]);
    assert.equal(await page.evaluate(() => document.documentElement.style.colorScheme), "dark");
    assert.equal(await page.evaluate(() => localStorage.getItem("app_theme")), "dark");
    await page.reload();
    await page.getByTestId("kit-ready").waitFor();
    assert.deepEqual(await page.evaluate(() => [...document.documentElement.classList]), ["dark"]);
  } finally {
    await close();
  }
});

test("six toasts at once show five", async () => {
  const { page, close } = await openKit({ width: 1280, height: 800 });
  try {
    const button = page.getByRole("button", { name: "Toast", exact: true });
    for (let i = 0; i < 6; i += 1) await button.click();
    await page.waitForTimeout(500);
    const visible = await page.locator("[data-sonner-toast][data-visible=true]").count();
    assert.equal(visible, 5);
  } finally {
    await close();
  }
});

test("a Taiwanese browser with no stored choice starts Chinese and stores it; switching back stores English", async () => {
  const { page, close } = await openKit({ width: 1280, height: 800, language: null, locale: "zh-TW" });
  try {
    assert.equal(await page.evaluate(() => document.documentElement.lang), "zh-CN");
    assert.equal(await page.evaluate(() => localStorage.getItem("brevanto_ui_language")), "zh");
    await page.getByRole("button", { name: /English/ }).click();
    assert.equal(await page.evaluate(() => document.documentElement.lang), "en");
    assert.equal(await page.evaluate(() => localStorage.getItem("brevanto_ui_language")), "en");
    await page.reload();
    await page.getByTestId("kit-ready").waitFor();
    assert.equal(await page.evaluate(() => document.documentElement.lang), "en");
  } finally {
    await close();
  }
});
