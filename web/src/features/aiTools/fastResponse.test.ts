import { beforeEach, describe, expect, it, vi } from "vitest";

const { request } = vi.hoisted(() => ({ request: vi.fn() }));
vi.mock("@/api/client", () => ({ apiRequest: request }));

const { FastResponseUnavailableError, applyFastResponseReply, updateFastResponseSetting } = await import("./fastResponse");

type Reply = { data: unknown } | Error;
function replies(capabilities: Reply, setting?: Reply) {
  request.mockImplementation(async (config?: { url: string }) => {
    const reply = config?.url.endsWith("capabilities") ? capabilities : setting;
    if (reply instanceof Error) throw reply;
    return reply;
  });
}

describe("updating the fast-response setting", () => {
  beforeEach(() => request.mockReset());

  it.each([
    ["an old protocol", { data: { protocol_version: 2, available: true } }],
    ["unavailable", { data: { protocol_version: 3, available: false } }],
    ["a failed check", new Error("timeout of 5000ms exceeded")],
  ])("switching on with %s is refused as unavailable, before any setting is sent", async (_what, capabilities) => {
    replies(capabilities);
    await expect(updateFastResponseSetting(7, true)).rejects.toBeInstanceOf(FastResponseUnavailableError);
    expect(request).not.toHaveBeenCalledWith(expect.objectContaining({ url: "/copilot/fast_response_settings" }));
  });

  it("switching off skips the capability check", async () => {
    replies(new Error("unused"), { data: { code: 0, fast_response: false } });
    await expect(updateFastResponseSetting(7, false)).resolves.toMatchObject({ fast_response: false });
    expect(request).toHaveBeenCalledWith(expect.objectContaining({ url: "/copilot/fast_response_settings", data: { record_id: 7, fast_response: false } }));
  });

  it.each([
    [{ code: 1216, message: "Fast response requires L2" }, "Fast response requires L2"],
    [{ code: 0, fast_response: false }, "Fast mode settings were not confirmed"],
  ])("an unconfirmed reply %j fails with its message", async (body, message) => {
    replies({ data: { protocol_version: 3, available: true } }, { data: body });
    await expect(updateFastResponseSetting(7, true)).rejects.toThrow(message);
  });
});

it("the whole reply lands in the cached record's info, not only the flag", () => {
  const detail = { info: { company: "Acme", fast_response: false, status: 3 }, details: [] };
  const next = applyFastResponseReply(detail, { code: 0, message: "ok", fast_response: true, status: 1 });
  expect(next.info).toEqual({ company: "Acme", fast_response: true, status: 1, code: 0, message: "ok" });
  expect(detail.info.fast_response).toBe(false);
});
