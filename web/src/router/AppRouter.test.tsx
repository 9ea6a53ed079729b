import { afterEach, describe, expect, it, vi } from "vitest";

// The first case imports the whole first screen (layout and home page come with the route table),
// which takes seconds in a busy run.
const FIRST_IMPORT_TEST_MS = 20_000;

// The router reads the address when its module loads, as on a page load.
async function openAt(address: string) {
  window.history.replaceState(null, "", address);
  vi.resetModules();
  return import("./AppRouter");
}

describe("the opening address", () => {
  afterEach(() => window.history.replaceState(null, "", "/"));

  it.each([
    ["/", "/home"],
    ["/?from=test", "/home"],
    ["/language-test", "/home"],
    ["/download", "/client-download"],
    ["/home?tab=1", "/home?tab=1"],
    ["/knowledge/42", "/knowledge/42"],
    ["/no-such-page", "/no-such-page"],
  ])("%s is settled before the first render as %s, in place", async (address, expected) => {
    const { settleOpeningAddress } = await openAt(address);
    const entries = window.history.length;
    await settleOpeningAddress();
    expect(window.location.pathname + window.location.search).toBe(expected);
    expect(window.history.length).toBe(entries);
  }, FIRST_IMPORT_TEST_MS);
});
