#!/usr/bin/env node
// Renders public/logo.svg into the raster images the page and the host refer to: public/logo.png
// (the page icon and the sign-in logo) and public/favicon.ico. Run it after changing the drawing;
// the outputs are committed, so building needs nothing beyond Node.
// Needs rsvg-convert (Debian: librsvg2-bin).
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const publicDir = join(dirname(fileURLToPath(import.meta.url)), "..", "public");
const svg = join(publicDir, "logo.svg");
const render = (size) => execFileSync("rsvg-convert", ["-w", String(size), "-h", String(size), svg]);

/** An icon file whose images are stored as PNG, which every current browser and GTK read. */
function icoOf(images) {
  const header = Buffer.alloc(6);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2); // icon
  header.writeUInt16LE(images.length, 4);
  let offset = 6 + 16 * images.length;
  const entries = images.map(({ size, png }) => {
    const entry = Buffer.alloc(16);
    entry.writeUInt8(size >= 256 ? 0 : size, 0);
    entry.writeUInt8(size >= 256 ? 0 : size, 1);
    entry.writeUInt16LE(1, 4); // colour planes
    entry.writeUInt16LE(32, 6); // bits per pixel
    entry.writeUInt32LE(png.length, 8);
    entry.writeUInt32LE(offset, 12);
    offset += png.length;
    return entry;
  });
  return Buffer.concat([header, ...entries, ...images.map((image) => image.png)]);
}

writeFileSync(join(publicDir, "logo.png"), render(512));
writeFileSync(join(publicDir, "favicon.ico"), icoOf([16, 32, 48, 64].map((size) => ({ size, png: render(size) }))));
console.log("wrote public/logo.png and public/favicon.ico");
