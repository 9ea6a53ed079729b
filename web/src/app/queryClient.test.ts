import { AxiosError, AxiosHeaders } from "axios";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createQueryClient, GENERIC_REQUEST_FAILURE, MUTATION_ERROR_DEDUPE_MS, mutationErrorText } from "./queryClient";

function httpError(status: number, data: unknown): AxiosError {
  const config = { headers: new AxiosHeaders() };
  return new AxiosError(`Request failed with status code ${status}`, "ERR_BAD_RESPONSE", config, null, {
    status,
    statusText: "",
    headers: {},
    config,
    data,
  });
}

describe("mutationErrorText", () => {
  it.each([
    ["a plain error", new Error("Disk full"), "Disk full"],
    ["the reply's message", httpError(400, { code: 1001, message: "Name taken" }), "Name taken"],
    ["a plain-text reply", httpError(502, "Bad gateway upstream"), "Bad gateway upstream"],
    ["an empty reply message", httpError(500, { message: "" }), GENERIC_REQUEST_FAILURE],
    ["no reply body", httpError(500, undefined), GENERIC_REQUEST_FAILURE],
  ])("%s", (_, error, text) => {
    expect(mutationErrorText(error)).toBe(text);
  });
});

describe("mutation error toasts", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  async function fail(client: ReturnType<typeof createQueryClient>, error: unknown, meta?: Record<string, unknown>) {
    await client
      .getMutationCache()
      .build(client, { mutationFn: () => Promise.reject(error), meta })
      .execute(undefined)
      .catch(() => {});
  }

  it("shows a text once within the window, again after it, and different texts each", async () => {
    const shown: string[] = [];
    const client = createQueryClient((text) => shown.push(text));
    await fail(client, new Error("A"));
    await fail(client, new Error("A"));
    await fail(client, new Error("B"));
    expect(shown).toEqual(["A", "B"]);
    vi.advanceTimersByTime(MUTATION_ERROR_DEDUPE_MS - 1);
    await fail(client, new Error("A"));
    expect(shown).toEqual(["A", "B"]);
    vi.advanceTimersByTime(1);
    await fail(client, new Error("A"));
    expect(shown).toEqual(["A", "B", "A"]);
  });

  it("stays quiet when the caller handles the error", async () => {
    const shown: string[] = [];
    const client = createQueryClient((text) => shown.push(text));
    await fail(client, new Error("own feedback"), { handlesError: true });
    await fail(client, Object.assign(new Error("flagged"), { _handled: true }));
    expect(shown).toEqual([]);
  });
});
