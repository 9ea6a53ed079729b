// A test's own desktop host with sound: a work folder for its sound files, a private PulseAudio, the
// substitute service and the host on a fresh home, its page rendered.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { BINARY, clearStoredSignIn, privateHome } from "./desktop.mjs";
import { startPrivatePulse } from "./pulse.mjs";
import { startService } from "./service.mjs";
import { startSession, waitFor, waitForApp } from "./webdriver.mjs";

export async function startSoundHost(name, { microphone = false, binary = BINARY } = {}) {
  const work = mkdtempSync(join(tmpdir(), `brevanto-${name}-`));
  // Undone in reverse, also when a later step fails: a service left on the fixed port or a
  // PulseAudio left running would fail every test after this one.
  const undo = [() => rmSync(work, { recursive: true, force: true })];
  const stop = async () => {
    let first;
    for (const step of undo.splice(0).reverse()) {
      try {
        await step();
      } catch (error) {
        first ??= error;
      }
    }
    if (first) throw first;
  };
  try {
    const pulse = await startPrivatePulse(work, { microphone });
    undo.push(() => pulse.stop());
    const service = await startService();
    undo.push(() => service.stop());
    const home = privateHome();
    undo.push(() => home.cleanup());
    // The keyring is shared by every test of the run: a token left there would be refused at the
    // first page load, and that page's sign-out could land after the test stores its own.
    await clearStoredSignIn();
    undo.push(() => clearStoredSignIn());
    const driver = await startSession({ binary, env: { ...home.env, PULSE_SERVER: pulse.server } });
    undo.push(() => driver.stop());
    const s = driver.session;
    await waitForApp(s, { timeout: 30000 });
    return { work, pulse, service, s, stop };
  } catch (error) {
    await stop().catch(() => undefined);
    throw error;
  }
}
