// A PulseAudio server of a test's own: its default sink is a null sink, so whatever the host plays
// is what its system-audio capture hears, and what a test plays there is heard the same way.
// With `microphone`, a second null sink feeds a virtual source that is the default microphone: a
// test plays into that sink to speak into the host's microphone capture.
import { execFileSync, spawn } from "node:child_process";
import { join } from "node:path";
import { waitFor } from "./webdriver.mjs";

export const OUTPUT_SINK = "test_output";
export const MICROPHONE_SINK = "test_microphone_feed";
export const MICROPHONE_SOURCE = "test_microphone";

export async function startPrivatePulse(dir, { microphone = false } = {}) {
  const server = `unix:${join(dir, "pulse-native")}`;
  const modules = [
    "-L", `module-native-protocol-unix socket=${join(dir, "pulse-native")} auth-anonymous=1`,
    "-L", `module-null-sink sink_name=${OUTPUT_SINK} rate=48000`,
  ];
  if (microphone) {
    modules.push(
      "-L", `module-null-sink sink_name=${MICROPHONE_SINK} rate=48000`,
      // A real (non-monitor) source: the host lists monitors as no microphone.
      "-L", `module-remap-source master=${MICROPHONE_SINK}.monitor source_name=${MICROPHONE_SOURCE} source_properties=device.description=Test-Microphone`,
    );
  }
  modules.push("-L", "module-always-sink");
  const child = spawn(
    "pulseaudio",
    ["-n", "--daemonize=no", "--exit-idle-time=-1", "--system=false", "--use-pid-file=no", "--log-target=stderr", ...modules],
    {
      env: { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, PULSE_RUNTIME_PATH: dir, PULSE_STATE_PATH: dir },
      stdio: ["ignore", "pipe", "pipe"],
    },
  );
  const log = { text: "" };
  child.stdout.on("data", (d) => (log.text += d));
  child.stderr.on("data", (d) => (log.text += d));
  const exited = new Promise((r) => child.once("exit", r));
  const stop = async () => {
    if (child.exitCode !== null || child.signalCode !== null) return;
    child.kill("SIGTERM");
    await exited;
  };
  const defaultSource = microphone ? MICROPHONE_SOURCE : `${OUTPUT_SINK}.monitor`;
  await waitFor(
    () => {
      if (child.exitCode !== null) throw new Error(`pulseaudio exited: ${log.text}`);
      try {
        execFileSync("pactl", [`--server=${server}`, "set-default-sink", OUTPUT_SINK], { stdio: "ignore" });
        execFileSync("pactl", [`--server=${server}`, "set-default-source", defaultSource], { stdio: "ignore" });
        return true;
      } catch {
        return false;
      }
    },
    { message: "private PulseAudio up", timeout: 10000 },
  ).catch(async (error) => {
    await stop();
    throw error;
  });
  return { server, stop, log };
}

/** Plays a sound file into a sink of the private server; resolves when it has played. */
export function play(server, sink, file) {
  execFileSync("paplay", [`--server=${server}`, `--device=${sink}`, file]);
}

/** Plays a sound file into a sink without holding up the test; resolves when it has played. */
export function playInBackground(server, sink, file) {
  return new Promise((resolve, reject) => {
    const child = spawn("paplay", [`--server=${server}`, `--device=${sink}`, file], { stdio: "ignore" });
    child.once("error", reject);
    child.once("exit", (code) => (code === 0 ? resolve() : reject(new Error(`paplay exited with ${code}`))));
  });
}

/** Plays a file into a sink in the background, over and over, until `stop` is called. */
export function playLoop(server, sink, file) {
  let stopped = false;
  let child = null;
  const next = () => {
    if (stopped) return;
    child = spawn("paplay", [`--server=${server}`, `--device=${sink}`, file], { stdio: "ignore" });
    child.once("exit", next);
  };
  next();
  return {
    stop: async () => {
      stopped = true;
      if (child && child.exitCode === null && child.signalCode === null) {
        const exited = new Promise((r) => child.once("exit", r));
        child.kill("SIGTERM");
        await exited;
      }
    },
  };
}
