import { expect, it, vi } from "vitest";
import { createScrollSync, type ScrollCommand } from "./scrollSync";

function rig() {
  const sent: ScrollCommand[] = [];
  let timer: (() => void) | null = null;
  const sync = createScrollSync({
    send: async (c) => void sent.push(c),
    setTimer: (fn) => (timer = fn),
    log: vi.fn(),
  });
  const tick = () => {
    const fn = timer;
    timer = null;
    fn?.();
  };
  return { sent, sync, tick };
}

it.each([
  [["down", "down", "down"], [{ action: "down", amount: 600 }]],
  [["up"], [{ action: "up", amount: 200 }]],
  [["down", "up", "up"], [{ action: "up", amount: 200 }]],
  [["down", "up"], []],
] as const)("presses %j inside one window send %j", (presses, expected) => {
  const { sent, sync, tick } = rig();
  for (const p of presses) sync.sendScrollSync(p);
  expect(sent).toEqual([]);
  tick();
  expect(sent.map((c) => ({ action: c.action, amount: c.payload.amount }))).toEqual(expected);
});

it("a press after the window opens a new one", () => {
  const { sent, sync, tick } = rig();
  sync.sendScrollSync("down");
  tick();
  sync.sendScrollSync("down");
  tick();
  expect(sent).toHaveLength(2);
  expect(sent[1]).toEqual({ command: "scroll", action: "down", payload: { target: "content", unit: "px", amount: 200 } });
});
