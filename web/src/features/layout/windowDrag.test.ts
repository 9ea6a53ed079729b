import { describe, expect, it } from "vitest";
import { isMacDragStart, isWindowsDragStart } from "./windowDrag";

function header(html: string): HTMLElement {
  const root = document.createElement("header");
  root.innerHTML = html;
  return root;
}

const press = (target: Element, button = 0, defaultPrevented = false) => ({
  button,
  defaultPrevented,
  target,
  detail: 1,
  preventDefault: () => undefined,
});

describe("which presses start a window drag", () => {
  const root = header(`
    <div id="empty"></div>
    <span id="label">Home</span>
    <a id="link" href="/home"><span id="inLink">Home</span></a>
    <a id="bare">no address</a>
    <button id="button"><svg id="icon"></svg></button>
    <div data-shell-no-drag><div id="marked"></div></div>
    <div role="button" id="role"></div>
    <img id="image" />
    <div contenteditable="true" id="editable"></div>
  `);
  const at = (id: string) => root.querySelector(`#${id}`)!;

  it.each([
    ["an empty area", "empty", true, true],
    ["a text label", "label", true, false],
    ["inside a link", "inLink", false, false],
    ["a link without an address", "bare", true, false],
    ["an icon inside a button", "icon", false, false],
    ["inside a no-drag area", "marked", false, false],
    ["a role=button element", "role", false, false],
    ["an image", "image", true, false],
    ["an editable element", "editable", false, false],
  ])("%s: macOS %s, Windows %s", (_, id, mac, windows) => {
    expect(isMacDragStart(press(at(id)))).toBe(mac);
    expect(isWindowsDragStart(press(at(id)))).toBe(windows);
  });

  it("ignores other buttons and presses the page already handled", () => {
    expect(isMacDragStart(press(at("empty"), 2))).toBe(false);
    expect(isMacDragStart(press(at("empty"), 0, true))).toBe(false);
  });
});
