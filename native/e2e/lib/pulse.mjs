// A PulseAudio server of a test's own: its default sink is a null sink, so whatever the host plays
// is what its system-audio capture hears, and what a test plays there is heard the same way.
// With `microphone`, a second null sink feeds a virtual source that is the default microphone: a
// test plays into that sink to speak into the host's microphone capture. `recordSink` records what
// a program plays into the null sink, to measure it without any sound hardware (read-aloud tests).
import { execFileSync, spawn } from "node:child_process";
import { readFileSync } from "node:fs";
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

const RATE = 48000;
const CHANNELS = 2;

function spawnLogged(cmd, args, opts) {
  const child = spawn(cmd, args, { stdio: ["ignore", "pipe", "pipe"], ...opts });
  const log = { text: "" };
  child.stdout.on("data", (d) => (log.text += d));
  child.stderr.on("data", (d) => (log.text += d));
  const exited = new Promise((r) => child.once("exit", r));
  const stop = async () => {
    if (child.exitCode !== null || child.signalCode !== null) return;
    child.kill("SIGTERM");
    await exited;
  };
  return { child, log, exited, stop };
}

/**
 * Records the null sink's monitor with parec (16-bit, 48 kHz, stereo) into `file` until stopped;
 * `stop()` answers the recording's levels.
 */
export async function recordSink(server, file) {
  const rec = spawnLogged("parec", [
    `--server=${server}`, "--device=test_output.monitor", "--format=s16le", `--rate=${RATE}`, `--channels=${CHANNELS}`,
    "--latency-msec=20", "--raw", file,
  ]);
  // parec needs a moment to connect; sound played before that would be lost.
  await new Promise((r) => setTimeout(r, 400));
  if (rec.child.exitCode !== null) throw new Error(`parec exited: ${rec.log.text}`);
  return {
    async stop() {
      await rec.stop();
      return measure(readFileSync(file));
    },
  };
}

const db = (value) => (value > 0 ? Math.round(20 * Math.log10(value) * 10) / 10 : -Infinity);

/** Levels in dBFS of raw s16le stereo: whole-recording RMS, peak, and time spent above -40 dBFS (50 ms windows). */
export function measure(raw) {
  const samples = new Int16Array(raw.buffer, raw.byteOffset, Math.floor(raw.byteLength / 2));
  const frames = Math.floor(samples.length / CHANNELS);
  const window = RATE / 20;
  let sum = 0;
  let peak = 0;
  let loudWindows = 0;
  for (let start = 0; start < frames; start += window) {
    let windowSum = 0;
    const end = Math.min(frames, start + window);
    for (let frame = start; frame < end; frame++) {
      for (let c = 0; c < CHANNELS; c++) {
        const v = samples[frame * CHANNELS + c] / 32768;
        windowSum += v * v;
        peak = Math.max(peak, Math.abs(v));
      }
    }
    sum += windowSum;
    if (db(Math.sqrt(windowSum / ((end - start) * CHANNELS))) > -40) loudWindows += 1;
  }
  return {
    seconds: Math.round((frames / RATE) * 100) / 100,
    rmsDbfs: frames ? db(Math.sqrt(sum / (frames * CHANNELS))) : -Infinity,
    peakDbfs: db(peak),
    loudSeconds: loudWindows / 20,
  };
}
