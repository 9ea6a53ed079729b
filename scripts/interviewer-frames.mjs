// Writes the frames of the mock interview's side video to stdout as raw RGBA: a calm interviewer
// silhouette on a dark ground, with a ring that swells and fades once a second around the head, as
// if speaking. Every frame is a function of its number, so the file comes out the same each time
// and the last frame leads smoothly into the first.
// Usage: node scripts/interviewer-frames.mjs SIZE FPS SECONDS | gst-launch-1.0 fdsrc ! rawvideoparse ...
const [size = 320, fps = 24, seconds = 4] = process.argv.slice(2).map(Number);
const frames = fps * seconds;

const mix = (a, b, t) => a + (b - a) * t;
const clamp01 = (x) => Math.min(1, Math.max(0, x));
// Coverage of a shape whose signed distance is d (negative inside), with a one-pixel soft edge.
const cover = (d) => clamp01(0.5 - d);

const TOP = [30, 41, 59]; // slate
const BOTTOM = [15, 23, 42];
const FIGURE = [165, 180, 252]; // indigo
const RING = [129, 140, 248];

const cx = size / 2;
const head = { y: size * 0.4, r: size * 0.14 };
const body = { y: size * 0.9, rx: size * 0.3, ry: size * 0.24 };

function frame(n) {
  const phase = (n % fps) / fps; // one swell per second
  const swell = Math.sin(Math.PI * phase); // 0 → 1 → 0
  const ringR = head.r * (1.15 + 0.35 * phase);
  const ringAlpha = 0.55 * (1 - phase) * swell * 2;
  const out = Buffer.alloc(size * size * 4);
  for (let y = 0; y < size; y++) {
    const ground = TOP.map((c, i) => mix(c, BOTTOM[i], y / size));
    for (let x = 0; x < size; x++) {
      let rgb = ground;
      const dHead = Math.hypot(x - cx, y - head.y);
      const ring = cover(Math.abs(dHead - ringR) - size * 0.008) * clamp01(ringAlpha);
      if (ring > 0) rgb = rgb.map((c, i) => mix(c, RING[i], ring));
      const nx = (x - cx) / body.rx;
      const ny = (y - body.y) / body.ry;
      const dBody = (Math.hypot(nx, ny) - 1) * Math.min(body.rx, body.ry);
      const figure = Math.max(cover(dHead - head.r), cover(dBody));
      if (figure > 0) rgb = rgb.map((c, i) => mix(c, FIGURE[i], figure * 0.92));
      const at = (y * size + x) * 4;
      out[at] = Math.round(rgb[0]);
      out[at + 1] = Math.round(rgb[1]);
      out[at + 2] = Math.round(rgb[2]);
      out[at + 3] = 255;
    }
  }
  return out;
}

for (let n = 0; n < frames; n++) {
  if (!process.stdout.write(frame(n))) await new Promise((resolve) => process.stdout.once("drain", resolve));
}
