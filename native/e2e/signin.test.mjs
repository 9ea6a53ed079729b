// E-mail sign-in in the real host: the token lands in the system keychain, never in page storage,
// and the program starts signed in after a restart.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { startSession, waitFor } from "./lib/webdriver.mjs";
import { BINARY, clearStoredSignIn, privateHome } from "./lib/desktop.mjs";
import { api, startService } from "./lib/service.mjs";
import { FILL } from "./lib/pageScripts.mjs";

const run = promisify(execFile);
const EMAIL = "desk.user@example.com";
let service, home;

// The keyring is shared by every test of the run: start signed out whatever an earlier test left
// there (a token left behind signs the host in until the service refuses it), and leave it so.
before(async () => {
  await clearStoredSignIn();
  service = await startService();
  home = privateHome();
});
after(async () => {
  await clearStoredSignIn();
  await service?.stop();
  home?.cleanup();
});

const CLICK_BUTTON = `
  const [text] = arguments;
  // The dialog's own buttons first: the sidebar has a "Sign in" button of its own behind the dialog.
  const match = (b) => b.textContent.trim() === text && !b.disabled;
  const button = [...document.querySelectorAll("[role=dialog] button")].find(match) ?? [...document.querySelectorAll("button")].find(match);
  if (!button) return false;
  button.click();
  return true;`;
const SHOWS = `return document.body.innerText.includes(arguments[0]);`;

async function keychainSecret() {
  try {
    const { stdout } = await run("secret-tool", ["lookup", "service", "com.brevanto.app", "account", "native-session"]);
    return stdout;
  } catch {
    return null;
  }
}

function codeFor(email) {
  return [...service.log.text.matchAll(/sign-in code for (\S+): (\d{6})/g)].filter((m) => m[1] === email).at(-1)?.[2];
}

test("sign in by e-mail code, keep the token in the keychain, restart signed in", async () => {
  let driver = await startSession({ binary: BINARY, env: home.env });
  let token;
  try {
    const s = driver.session;
    await s.navigate("brevanto://localhost/me");
    await waitFor(() => s.execute("return !!document.querySelector('[data-testid=me-header]')"), { message: "account page" });
    await s.execute("document.querySelector('[data-testid=me-header]').click()");
    await waitFor(() => s.execute(FILL, "[role=dialog] input[type=email]", EMAIL), { message: "e-mail field" });
    await waitFor(() => s.execute(CLICK_BUTTON, "Send sign-in code"), { message: "send button" });
    const code = await waitFor(() => codeFor(EMAIL), { message: "code in the service log" });
    await waitFor(() => s.execute(FILL, "[role=dialog] input[autocomplete=one-time-code], [role=dialog] input[inputmode=numeric]", code), {
      message: "code field",
    });
    await waitFor(() => s.execute(CLICK_BUTTON, "Sign in"), { message: "sign-in button" });
    await waitFor(() => s.execute(SHOWS, "desk.user"), { message: "signed in", timeout: 15000 });

    token = await waitFor(keychainSecret, { message: "token in the keychain" });
    assert.match(token, /^bvt[A-Za-z0-9_-]{43}$/);
    const stored = await s.execute("return Object.keys(localStorage).filter((k) => (localStorage.getItem(k) || '').includes(arguments[0]))", token);
    assert.deepEqual(stored, [], "the token never reaches page storage inside the host");
  } finally {
    await driver.stop();
  }

  driver = await startSession({ binary: BINARY, env: home.env });
  try {
    const s = driver.session;
    await s.navigate("brevanto://localhost/me");
    await waitFor(() => s.execute(SHOWS, "desk.user"), { message: "signed in after the restart", timeout: 15000 });
    await api("/user/info", { token }); // the kept token is still accepted
  } finally {
    await driver.stop();
  }
});
