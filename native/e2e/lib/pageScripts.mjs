// Scripts the desktop tests run in the page through WebDriver's execute.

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

export const textOf = (selector) => `return document.querySelector(${JSON.stringify(selector)})?.innerText ?? null;`;
