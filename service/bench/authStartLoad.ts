/**
 * Load run: many unauthenticated sign-in starts, from one client address and then from many, and
 * the service's memory before, after, and once the unfinished sign-ins have lapsed.
 *
 *   node --import tsx bench/authStartLoad.ts [calls]
 */
import { fork } from "node:child_process";
import { Agent, request } from "node:http";
import { randomBytes, createHash } from "node:crypto";
import { fileURLToPath } from "node:url";

const CALLS = Number(process.argv[2] ?? 50_000);
const CONCURRENCY = 64;
const ADDRESSES = 500;

const child = fork(fileURLToPath(new URL("./benchService.ts", import.meta.url)), [], {
  execArgv: ["--import", "tsx", "--expose-gc"],
  stdio: ["ignore", "ignore", "inherit", "ipc"],
});
const nextMessage = <T>() => new Promise<T>((resolve) => child.once("message", (m) => resolve(m as T)));
const { port } = await nextMessage<{ port: number }>();
const agent = new Agent({ keepAlive: true, maxSockets: CONCURRENCY });

function post(path: string, body: unknown, localAddress = "127.0.0.1"): Promise<number> {
  const data = JSON.stringify(body);
  return new Promise((resolve, reject) => {
    const req = request(
      { host: "127.0.0.1", port, path, method: "POST", agent, localAddress, headers: { "Content-Type": "application/json", "Content-Length": Buffer.byteLength(data) } },
      (res) => {
        res.resume();
        res.on("end", () => resolve(res.statusCode!));
      },
    );
    req.on("error", reject);
    req.end(data);
  });
}

const challenge = () => createHash("sha256").update(randomBytes(32).toString("base64url")).digest("base64url");

async function measure(label: string) {
  child.send("measure");
  const m = await nextMessage<{ rss: number; heapUsed: number }>();
  const mb = (n: number) => (n / 1024 / 1024).toFixed(1);
  console.log(`${label.padEnd(44)} rss ${mb(m.rss).padStart(6)} MB   heap ${mb(m.heapUsed).padStart(6)} MB`);
  return m;
}

async function flood(label: string, addressOf: (i: number) => string) {
  const statuses = new Map<number, number>();
  let next = 0;
  const started = performance.now();
  await Promise.all(
    Array.from({ length: CONCURRENCY }, async () => {
      while (next < CALLS) {
        const i = next++;
        const status = await post("/auth/google/start", { challenge: challenge() }, addressOf(i));
        statuses.set(status, (statuses.get(status) ?? 0) + 1);
      }
    }),
  );
  const seconds = (performance.now() - started) / 1000;
  console.log(`${label}: ${CALLS} calls in ${seconds.toFixed(1)} s, statuses ${JSON.stringify(Object.fromEntries(statuses))}`);
}

// Warm up the code paths so the first figure is not mostly compilation.
for (let i = 0; i < 200; i++) await post("/auth/google/start", { challenge: challenge() }, "127.0.1.1");
await post("/__test/clock", { advance_seconds: 3600 });
await post("/auth/google/start", { challenge: challenge() }, "127.0.1.1");
const before = await measure("before");
await flood("one client address", () => "127.0.0.1");
await measure("after, one client address");
await flood(`${ADDRESSES} client addresses`, (i) => `127.0.${2 + Math.floor((i % ADDRESSES) / 250)}.${1 + (i % 250)}`);
const after = await measure(`after, ${ADDRESSES} client addresses`);
await post("/__test/clock", { advance_seconds: 3600 });
await post("/auth/google/start", { challenge: challenge() }, "127.0.1.2");
const lapsed = await measure("an hour later (lapsed entries swept)");
console.log(`growth: after the floods ${((after.heapUsed - before.heapUsed) / 1024 / 1024).toFixed(1)} MB heap, once lapsed ${((lapsed.heapUsed - before.heapUsed) / 1024 / 1024).toFixed(1)} MB heap`);
agent.destroy();
child.disconnect();
