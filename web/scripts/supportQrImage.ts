/**
 * The support dialog's QR image, made when the front end is built: it encodes a mail link to the
 * support address the build is configured with, so the code a user scans always matches the
 * address the dialog prints beside it. The build adds it through supportQrPlugin.ts.
 */
import QRCode from "qrcode";
import jpeg from "jpeg-js";

export const SUPPORT_QR_FILE = "customer-service-qr.jpg";
/** Must equal the fallback of src/lib/supportContact.ts (a unit test holds them together). */
export const DEFAULT_SUPPORT_EMAIL = "support@brevanto.com";
const WIDTH = 330;
const HEIGHT = 316;
const QUIET_MODULES = 4;

export function supportQrText(configuredEmail: string | undefined): string {
  return `mailto:${configuredEmail?.trim() || DEFAULT_SUPPORT_EMAIL}`;
}

/** Black modules on white, each a whole number of pixels so that JPEG edges stay crisp enough to scan. */
export function renderSupportQrJpeg(text: string): Buffer {
  const { modules } = QRCode.create(text, { errorCorrectionLevel: "M" });
  const cells = modules.size + 2 * QUIET_MODULES;
  const scale = Math.floor(Math.min(WIDTH, HEIGHT) / cells);
  // The dialog shows the image at most 200 px wide; below 4 px per module a phone camera struggles.
  // Every address of legal length (254 characters) still fits.
  if (scale < 4) throw new Error(`The support address is too long for a ${WIDTH}×${HEIGHT} QR image`);
  const left = Math.floor((WIDTH - cells * scale) / 2) + QUIET_MODULES * scale;
  const top = Math.floor((HEIGHT - cells * scale) / 2) + QUIET_MODULES * scale;
  const pixels = Buffer.alloc(WIDTH * HEIGHT * 4, 255);
  for (let row = 0; row < modules.size; row++) {
    for (let col = 0; col < modules.size; col++) {
      if (!modules.get(row, col)) continue;
      for (let y = top + row * scale; y < top + (row + 1) * scale; y++) {
        const start = (y * WIDTH + left + col * scale) * 4;
        for (let i = 0; i < scale * 4; i += 4) pixels.fill(0, start + i, start + i + 3);
      }
    }
  }
  return Buffer.from(jpeg.encode({ data: pixels, width: WIDTH, height: HEIGHT }, 92).data);
}
