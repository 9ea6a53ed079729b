// A private PulseAudio whose default sink is a null sink, and a recorder of that sink's monitor:
// what a program plays there can be measured without any sound hardware, and what a test plays
// there is what the host's system-audio capture hears. With `microphone`, a second null sink feeds
// a virtual source that is the default microphone: a test plays into that sink to speak into the
// host's microphone capture. Used by the desktop and browser tests of read-aloud, the live session
// and the audio checks.
import { execFileSync, spawn } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";

const RATE = 48000;
const CHANNELS = 2;

export const OUTPUT_SINK = "test_output";
export const MICROPHONE_SINK = "test_microphone_feed";
export const MICROPHONE_SOURCE = "test_microphone";

async function until(check, message, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    if (check()) return;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${message}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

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
 * Starts the server in `dir`; `server` is the address for PULSE_SERVER or --server. The default
 * source is the output's monitor, or the virtual microphone when `microphone` is set.
 */
export async function startPrivatePulse(dir, { microphone = false } = {}) {
  const socket = join(dir, "pulse-native");
  const server = `unix:${socket}`;
  const modules = [
    "-L", `module-native-protocol-unix socket=${socket} auth-anonymous=1`,
    "-L", `module-null-sink sink_name=${OUTPUT_SINK} rate=${RATE}`,
  ];
  if (microphone) {
    modules.push(
      "-L", `module-null-sink sink_name=${MICROPHONE_SINK} rate=${RATE}`,
      // A real (non-monitor) source: the host lists no monitor as a microphone.
      "-L", `module-remap-source master=${MICROPHONE_SINK}.monitor source_name=${MICROPHONE_SOURCE} source_properties=device.description=Test-Microphone`,
    );
  }
  modules.push("-L", "module-always-sink");
  const pulse = spawnLogged(
    "pulseaudio",
    ["-n", "--daemonize=no", "--exit-idle-time=-1", "--system=false", "--use-pid-file=no", "--log-target=stderr", ...modules],
    { env: { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, PULSE_RUNTIME_PATH: dir, PULSE_STATE_PATH: dir } },
  );
  const defaultSource = microphone ? MICROPHONE_SOURCE : `${OUTPUT_SINK}.monitor`;
  try {
    await until(() => {
      if (pulse.child.exitCode !== null) throw new Error(`pulseaudio exited: ${pulse.log.text}`);
      try {
        execFileSync("pactl", [`--server=${server}`, "set-default-sink", OUTPUT_SINK], { stdio: "ignore" });
        execFileSync("pactl", [`--server=${server}`, "set-default-source", defaultSource], { stdio: "ignore" });
        return true;
      } catch {
        return false;
      }
    }, "private PulseAudio up");
  } catch (error) {
    await pulse.stop();
    throw error;
  }
  return { server, stop: pulse.stop, log: pulse.log };
}

/** Plays a sound file into a sink of the private server; returns when it has played. */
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

/**
 * Records the null sink's monitor with parec (16-bit, 48 kHz, stereo) into `file` until stopped;
 * `stop()` answers the recording's levels.
 */
export async function recordSink(server, file) {
  const rec = spawnLogged("parec", [
    `--server=${server}`, `--device=${OUTPUT_SINK}.monitor`, "--format=s16le", `--rate=${RATE}`, `--channels=${CHANNELS}`,
    "--latency-msec=20", "--raw", file,
  ]);
  // parec needs a moment to connect; sound played before that would be lost.
  await new Promise((r) => setTimeout(r, 400));
  if (rec.child.exitCode !== null) throw new Error(`parec exited: ${rec.log.text}`);
  return {
    /** The levels of what has reached the file so far (none yet: null). */
    heard() {
      try {
        return measure(readFileSync(file));
      } catch {
        return null;
      }
    },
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
