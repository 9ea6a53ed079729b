// A test's own desktop host with sound: a work folder for its sound files, a private PulseAudio, the
// substitute service and the host on a fresh home, its page rendered.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { BINARY, clearStoredSignIn, privateHome } from "./desktop.mjs";
import { startPrivatePulse } from "./pulse.mjs";
import { startService } from "./service.mjs";
import { startSession, waitFor } from "./webdriver.mjs";

export async function startSoundHost(name, { microphone = false, binary = BINARY } = {}) {
  const work = mkdtempSync(join(tmpdir(), `brevanto-${name}-`));
  const pulse = await startPrivatePulse(work, { microphone });
  const service = await startService();
  const home = privateHome();
  // The keyring is shared by every test of the run: a token left there would be refused at the
  // first page load, and that page's sign-out could land after the test stores its own.
  await clearStoredSignIn();
  const driver = await startSession({ binary, env: { ...home.env, PULSE_SERVER: pulse.server } });
  const s = driver.session;
  await waitFor(() => s.execute("return document.readyState === 'complete' && !!document.querySelector('#root *')"), {
    message: "page rendered",
    timeout: 30000,
  });
  return {
    work,
    pulse,
    service,
    s,
    async stop() {
      await driver.stop();
      await clearStoredSignIn();
      home.cleanup();
      await service.stop();
      await pulse.stop();
      rmSync(work, { recursive: true, force: true });
    },
  };
}
