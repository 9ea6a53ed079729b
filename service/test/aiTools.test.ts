import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { startService, expectError, jpegBytes, uploadFile, type TestService } from "./helpers.js";

let svc: TestService;
before(async () => {
  svc = await startService();
});
after(() => svc.close());

/** Level 1 is the start; the catalogue's thresholds give level 2 at $19 and level 3 at $39. */
const LEVEL_CENTS = { 1: 0, 2: 1900, 3: 3900 } as const;

async function member(level: 1 | 2 | 3, interviewType = 1) {
  const user = await svc.user();
  await svc.post("/__test/user_standing", null, { user_id: user.id, cumulative_amount_cents: LEVEL_CENTS[level] });
  const recordId = (await svc.post("/__test/records", null, { user_id: user.id, status: 1, interview_type: interviewType })).body.record_id;
  return { ...user, recordId };
}

async function stream(path: string, token: string, body: Record<string, unknown>) {
  const res = await fetch(svc.base + path, { method: "POST", headers: { "jwt-token": token }, body: JSON.stringify(body) });
  const text = await res.text();
  if (!(res.headers.get("content-type") ?? "").includes("text/event-stream")) return { status: res.status, json: JSON.parse(text), events: [] as any[] };
  const events = text
    .split("\n\n")
    .filter((f) => f.startsWith("data: "))
    .map((f) => f.slice(6))
    .filter((d) => d !== "[DONE]")
    .map((d) => JSON.parse(d));
  return { status: res.status, json: undefined, events };
}

const toolResults = (events: any[]) => events.filter((e) => e.type === "tool_result").map((e) => e.payload.tool);

test("a paid tool asked for above the user's level is refused with 402 and a message naming the level", async () => {
  const cases: [string, 1 | 2 | 3, Record<string, unknown>, RegExp | null][] = [
    ["/copilot/question", 1, { enable_web_search: true }, /Web Search requires L2/],
    ["/copilot/question", 1, { enable_calculator: true }, null],
    ["/copilot/question", 2, { enable_web_search: true }, null],
    ["/copilot/vision", 1, { deep_think: true }, /Deep thinking requires L2/],
    ["/copilot/vision", 2, { enable_code_interpreter: true }, /Code verification requires L3/],
    ["/copilot/vision", 2, { enable_image_process: true }, /Image Processing requires L3/],
    // Web search wins over image processing, so only the level of web search counts.
    ["/copilot/vision", 2, { enable_image_process: true, enable_web_search: true }, null],
    ["/copilot/vision", 3, { enable_code_interpreter: true, enable_image_process: true }, null],
  ];
  for (const [path, level, flags, refusal] of cases) {
    const u = await member(level, path === "/copilot/vision" ? 2 : 1);
    const body: Record<string, unknown> = { record_id: u.recordId, ...flags };
    if (path === "/copilot/vision") body.image_urls = [(await uploadFile(svc, u.token, jpegBytes(64, 48))).body.image_url];
    else body.question = "What is a closure?";
    await svc.post("/__test/question_script/clear", null, {});
    const reply = await stream(path, u.token, body);
    const label = `${path} L${level} ${JSON.stringify(flags)}`;
    if (refusal) {
      assert.equal(reply.status, 402, label);
      assert.equal(reply.json.code, 1216, label);
      assert.match(reply.json.message, refusal, label);
    } else {
      assert.equal(reply.status, 200, `${label}: ${JSON.stringify(reply.json)}`);
    }
  }
});

test("vision answers carry the payloads of the tools asked for: image steps, code runs and their pictures", async () => {
  const u = await member(3, 2);
  const shot = (await uploadFile(svc, u.token, jpegBytes(64, 48))).body.image_url;
  await svc.post("/__test/question_script", null, { stream: "vision", delay_ms: 0 });
  const reply = await stream("/copilot/vision", u.token, {
    record_id: u.recordId,
    image_urls: [shot],
    enable_code_interpreter: true,
    enable_image_process: true,
    enable_calculator: true,
  });
  const results = toolResults(reply.events);
  assert.deepEqual(results.map((r) => r.tool), ["image_process", "code_interpreter"], "the interpreter replaces the calculator");
  const steps = results[0].results.image_process.operations;
  assert.ok(steps.length > 0 && steps.every((s: any) => typeof s.result_image_url === "string"));
  const run = results[1].results.code_interpreter.executions[0];
  assert.equal(run.status, "completed");
  assert.match(run.code, /print/);
  assert.equal(run.images.length, 1);

  // Every picture the stream names comes back through the proxy for its owner, as a PNG.
  for (const url of [...steps.map((s: any) => s.result_image_url), ...run.images]) {
    const res = await fetch(`${svc.base}/copilot/tool_image?url=${encodeURIComponent(url)}`, { headers: { "jwt-token": u.token } });
    assert.equal(res.status, 200);
    assert.equal(res.headers.get("content-type"), "image/png");
    const bytes = Buffer.from(await res.arrayBuffer());
    assert.deepEqual([...bytes.subarray(1, 4)].map((b) => String.fromCharCode(b)).join(""), "PNG");
  }
  // The stored record keeps the same trace for a reopened page.
  const detail = await svc.get("/copilot/detail", u.token, { record_id: u.recordId });
  assert.deepEqual(detail.body.details[0].tool_trace.tools.map((t: any) => t.tool), ["image_process", "code_interpreter"]);
});

test("a test script can name the tools of the next answer, knowledge recall included", async () => {
  const u = await member(1);
  await svc.post("/__test/question_script", null, { delay_ms: 0, tools: ["web_search", "calculator", "code_interpreter", "knowledge_recall"] });
  const reply = await stream("/copilot/question", u.token, { record_id: u.recordId, question: "Tell me about yourself" });
  assert.equal(reply.status, 200);
  const results = toolResults(reply.events);
  assert.deepEqual(results.map((r) => r.tool), ["knowledge_recall", "web_search", "calculator", "code_interpreter"]);
  assert.ok(results[0].results.knowledge.items.length > 0);
  assert.equal(results[1].results.sources.length, 3);
  const bad = await svc.post("/__test/question_script", null, { tools: ["telepathy"] });
  expectError(bad, 400, 1001);
});

test("the image proxy refuses outside addresses and other users' pictures, and never fetches", async () => {
  const owner = await member(3, 2);
  const other = await svc.user();
  const shot = (await uploadFile(svc, owner.token, jpegBytes(64, 48))).body.image_url;
  await svc.post("/__test/question_script", null, { stream: "vision", delay_ms: 0 });
  const reply = await stream("/copilot/vision", owner.token, { record_id: owner.recordId, image_urls: [shot], enable_image_process: true });
  const own = toolResults(reply.events)[0].results.image_process.operations[0].result_image_url as string;
  const id = new URL(own).pathname.split("/").pop();

  const proxy = (url: string, token: string | null = owner.token) =>
    svc.get("/copilot/tool_image", token, { url });
  const refused: [string, string | null, number][] = [
    ["https://example.com/cat.png", owner.token, 400],
    [`http://169.254.169.254/copilot/tool_images/${id}?x=1`, owner.token, 400],
    ["file:///etc/passwd", owner.token, 400],
    [shot, owner.token, 400], // an upload, not a tool picture
    [own.replace(/[A-Za-z0-9_-]{43}\.png$/, `${"A".repeat(43)}.png`), owner.token, 404],
    [own, other.token, 404],
    [own, null, 401],
  ];
  for (const [url, token, status] of refused) assert.equal((await proxy(url, token)).status, status, url);
  // The host name is not what finds a picture: another host with the same path still reads the id map only.
  assert.equal((await proxy(own.replace(/^http:\/\/[^/]+/, "https://elsewhere.test"))).status, 200);
  // A viewer page of the owner's record shows it with its link's token, which opens nothing else.
  const link = (await svc.get("/login/generate_short_token", owner.token, { record_id: owner.recordId })).body.short_token;
  const viaLink = (token: string) => svc.call("GET", "/copilot/tool_image", { query: { url: own }, headers: { "Short-Token": token } });
  assert.equal((await viaLink(link)).status, 200);
  assert.equal((await viaLink("x".repeat(32))).status, 401);
});

test("fast response: capability, the setting with its level rule, and switching off at any level", async () => {
  const caps = await svc.get("/copilot/fast_response_capabilities", (await svc.user()).token);
  assert.deepEqual([caps.body.protocol_version, caps.body.available], [3, true]);

  const low = await member(1);
  expectError(await svc.post("/copilot/fast_response_settings", low.token, { record_id: low.recordId, fast_response: true }), 402, 1216);
  svc.app.services.db.prepare("UPDATE records SET fast_response = 1 WHERE id = ?").run(low.recordId);
  const off = await svc.post("/copilot/fast_response_settings", low.token, { record_id: low.recordId, fast_response: false });
  assert.equal(off.status, 200);
  assert.deepEqual([off.body.code, off.body.fast_response, off.body.status], [0, false, 1]);

  const high = await member(2);
  const on = await svc.post("/copilot/fast_response_settings", high.token, { record_id: high.recordId, fast_response: true });
  assert.equal(on.body.fast_response, true);
  const detail = await svc.get("/copilot/detail", high.token, { record_id: high.recordId });
  assert.equal(detail.body.info.fast_response, true);
  expectError(await svc.post("/copilot/fast_response_settings", high.token, { record_id: 999999, fast_response: true }), 404, 1003);
});
