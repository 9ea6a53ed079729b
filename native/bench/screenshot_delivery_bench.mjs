#!/usr/bin/env node
// Screenshot delivery in the real host: from the page's capture_fullscreen command to the
// "screenshot-captured" event arriving in the page, next to what the host itself spent grabbing
// and encoding the picture (its timing record). Screen size from BREVANTO_E2E_SCREEN (run.sh).
//   flock /tmp/brevanto-8002.lock native/e2e/run.sh --program ../bench/screenshot_delivery_bench.mjs [runs]
//   BREVANTO_E2E_SCREEN=3840x2160x24 flock /tmp/brevanto-8002.lock native/e2e/run.sh --program ../bench/screenshot_delivery_bench.mjs
import { BINARY, privateHome } from "../e2e/lib/desktop.mjs";
import { startSession, waitFor } from "../e2e/lib/webdriver.mjs";

const runs = Number(process.argv[2] ?? 20);
const pick = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

const home = privateHome();
// The host writes its timing record of each capture with logging on.
const driver = await startSession({ binary: BINARY, env: { ...home.env, BREVANTO_LOG: "1" } });
const s = driver.session;
try {
  await waitFor(() => s.execute("return document.readyState === 'complete' && !!window.__BREVANTO__"), {
    message: "host page",
    timeout: 20000,
  });
  const delivered = [];
  let payloadLength = 0;
  for (let run = 0; run < runs + 2; run++) {
    const result = await s.executeAsync(`
      const done = arguments[arguments.length - 1];
      const host = window.__BREVANTO__;
      (async () => {
        await host.invoke("plugin:event|listen", { event: "screenshot-captured" });
        const arrived = new Promise((resolve) => {
          const off = host.onEvent((event, payload) => {
            if (event !== "screenshot-captured") return;
            off();
            resolve({ at: performance.now(), length: payload.image_data.length });
          });
        });
        const start = performance.now();
        await host.invoke("capture_fullscreen");
        const { at, length } = await arrived;
        done({ ms: at - start, length });
      })().catch((e) => done({ error: String(e) }));
    `);
    if (result.error) throw new Error(result.error);
    if (run >= 2) delivered.push(result.ms); // the first two warm the path up
    payloadLength = result.length;
  }
  const records = [...driver.output.text.matchAll(/\[screenshot\] mode=\S+ .*?capture_ms=([\d.]+) resize_ms=([\d.]+) encode_ms=([\d.]+) emit_ms=([\d.]+).*?input=(\S+)/g)].slice(2);
  const grab = records.map((m) => Number(m[1]) + Number(m[2]) + Number(m[3]));
  const emit = records.map((m) => Number(m[4]));
  const screen = records.at(-1)?.[5] ?? "?";
  console.log(`screen ${screen}, JPEG ${payloadLength} bytes, ${runs} captures`);
  console.log(`  command to event in the page  p50 ${pick(delivered, 0.5).toFixed(1)} ms  p95 ${pick(delivered, 0.95).toFixed(1)} ms`);
  if (grab.length) {
    console.log(`  capture + encode (host)       p50 ${pick(grab, 0.5).toFixed(1)} ms  p95 ${pick(grab, 0.95).toFixed(1)} ms`);
    console.log(`  payload written and queued    p50 ${pick(emit, 0.5).toFixed(1)} ms`);
    console.log(`  delivery / capture+encode     ${(pick(delivered, 0.5) / pick(grab, 0.5)).toFixed(2)}x at p50`);
  } else {
    console.log("  (no timing records from the host)");
  }
} finally {
  await driver.stop();
  home.cleanup();
}
