// @vitest-environment node
import jpeg from "jpeg-js";
import jsQR from "jsqr";
import { describe, expect, it } from "vitest";
import { DEFAULT_SUPPORT_EMAIL, renderSupportQrJpeg, supportQrText } from "../../scripts/supportQrImage";
import { SUPPORT_EMAIL } from "./supportContact";

function scan(image: Buffer): string | undefined {
  const { data, width, height } = jpeg.decode(image, { useTArray: true, formatAsRGBA: true });
  expect([width, height]).toEqual([330, 316]);
  return jsQR(new Uint8ClampedArray(data), width, height)?.data;
}

describe("the support QR image", () => {
  it("falls back to the same address as the dialog", () => {
    expect(import.meta.env.VITE_SUPPORT_EMAIL ?? "").toBe("");
    expect(DEFAULT_SUPPORT_EMAIL).toBe(SUPPORT_EMAIL);
    expect(supportQrText("  ")).toBe(`mailto:${SUPPORT_EMAIL}`);
  });

  it.each([["support@brevanto.com"], ["help.desk+interviews@mail.example.org"], [`${"m".repeat(64)}@${"d".repeat(180)}.example`]])(
    "scans back as a mail link to %s",
    (email) => {
      expect(scan(renderSupportQrJpeg(supportQrText(email)))).toBe(`mailto:${email}`);
    },
  );

  it("refuses an address too long to scan at the dialog's size", () => {
    expect(() => renderSupportQrJpeg(`mailto:${"x".repeat(600)}@example.com`)).toThrow(/too long/);
  });
});
