// Scripts the desktop tests run in the page through WebDriver's execute.
import { waitFor } from "./webdriver.mjs";

/** Sets an input the way typing does, so React sees the change: (selector, value) → found. */
export const FILL = `
  const [selector, value] = arguments;
  const input = document.querySelector(selector);
  if (!input) return false;
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
  setter.call(input, value);
  input.dispatchEvent(new Event("input", { bubbles: true }));
  return true;`;

/** Clicks an element once it is there and enabled: (selector) → clicked. */
export const CLICK = `
  const element = document.querySelector(arguments[0]);
  if (!element || element.disabled) return false;
  element.click();
  return true;`;

/** Marks the first element matching the selector whose text holds the given text, for a real click: (selector, text, mark) → found. */
export const MARK_BY_TEXT = `
  const [selector, text, mark] = arguments;
  const element = [...document.querySelectorAll(selector)].find((e) => e.textContent.includes(text));
  if (!element) return false;
  element.setAttribute("data-e2e", mark);
  return true;`;

/**
 * A real click (Radix menus open on pointer events) on the first element matching the selector whose
 * text holds `text`. The page may re-render that element between finding and clicking it (the user's
 * details arriving, for one): then it is found and clicked again.
 */
export async function clickByText(session, selector, text, name, { timeout = 15000 } = {}) {
  await waitFor(
    async () => {
      if (!(await session.execute(MARK_BY_TEXT, selector, text, name))) return false;
      try {
        await session.click(`[data-e2e="${name}"]`);
        return true;
      } catch (error) {
        if (/stale element|no such element/i.test(String(error?.message))) return false;
        throw error;
      }
    },
    { message: name, timeout },
  );
}

export const textOf = (selector) => `return document.querySelector(${JSON.stringify(selector)})?.innerText ?? null;`;

/**
 * Chooses an option of a select by the keyboard, as a user tabbing through a form does (no pointer,
 * so nothing on top of the field can take the click): (trigger selector, option text) → chosen.
 * Opens the list with Enter on the trigger and takes the option whose text holds the given text.
 */
export const CHOOSE_OPTION = `
  const [trigger, text] = arguments;
  const option = [...document.querySelectorAll("[role=option]")].find((o) => o.textContent.includes(text));
  if (!option) {
    const field = document.querySelector(trigger);
    if (!field || field.disabled) return false;
    field.focus();
    field.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
    return false;
  }
  option.focus();
  option.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
  return true;`;
