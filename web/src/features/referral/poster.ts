/**
 * The invitation poster: a 640 px wide canvas with the brand, the texts, a QR code of the link
 * and the link itself, its height following how many lines the texts wrap to.
 */

export const POSTER_WIDTH = 640;
export const POSTER_FILE_NAME = "brevanto-share-poster.png";
const FONT_FAMILY = "Arial, 'Microsoft YaHei', sans-serif";

export interface PosterTexts {
  brand: string;
  badge: string;
  headline: string;
  body: string;
  benefitTitle: string;
  benefitText: string;
  scanTitle: string;
  scanTip: string;
}

/** The measuring part of a 2D context, so wrapping can be tested with a fake. */
export type TextMeasurer = Pick<CanvasRenderingContext2D, "measureText">;

const font = (size: number, weight = 500) => `${weight} ${size}px ${FONT_FAMILY}`;

/**
 * Lines of `text` that fit `maxWidth` in the context's current font. Words stay whole where they
 * fit; a word longer than a line, and text without blanks such as Chinese, breaks between
 * characters. Line ends keep no trailing blanks and blank lines are dropped.
 */
export function wrapPosterText(ctx: TextMeasurer, text: string, maxWidth: number): string[] {
  const lines: string[] = [];
  let line = "";
  const fits = (candidate: string) => ctx.measureText(candidate).width <= maxWidth;
  const flush = () => {
    const kept = line.trimEnd();
    if (kept.trim() !== "") lines.push(kept);
    line = "";
  };
  for (const piece of text.match(/\s+|\S+/g) ?? []) {
    if (fits(line + piece)) {
      line += piece;
      continue;
    }
    flush();
    if (/^\s+$/.test(piece)) continue;
    for (const char of piece) {
      if (line !== "" && !fits(line + char)) flush();
      line += char;
    }
  }
  flush();
  return lines;
}

export interface PosterLayout {
  height: number;
  headline: { top: number; lines: string[] };
  benefitTitle: { top: number; lines: string[] };
  body: { top: number; lines: string[] };
  benefitBox: { top: number; height: number; lines: string[] };
  qrBox: { top: number; height: number };
  scanTitle: { top: number; lines: string[] };
  scanTip: { top: number; lines: string[] };
  link: { top: number; lines: string[] };
}

/** Wraps every text in its own font and stacks the blocks from the top. */
export function layoutPoster(ctx: TextMeasurer & { font: string }, texts: PosterTexts, link: string): PosterLayout {
  const wrap = (text: string, size: number, weight: number, width: number) => {
    ctx.font = font(size, weight);
    return wrapPosterText(ctx, text, width);
  };
  const headline = wrap(texts.headline, 42, 700, 488);
  const benefitTitle = wrap(texts.benefitTitle, 22, 600, 488);
  const body = wrap(texts.body, 23, 500, 488);
  const benefitText = wrap(texts.benefitText, 25, 700, 432);
  const scanTitle = wrap(texts.scanTitle, 24, 700, 312);
  const scanTip = wrap(texts.scanTip, 20, 500, 312);
  const linkLines = wrap(link, 16, 500, 488);

  const H = 192;
  const B = H + headline.length * 52 + 20;
  const Y = B + benefitTitle.length * 32 + 18;
  const X = Y + body.length * 35 + 24;
  const W = benefitText.length * 34 + 40;
  const S = X + W + 24;
  const N = Math.max(160, scanTitle.length * 31 + scanTip.length * 28 + 54);
  const L = S + N + 24;
  return {
    height: L + linkLines.length * 24 + 60,
    headline: { top: H, lines: headline },
    benefitTitle: { top: B, lines: benefitTitle },
    body: { top: Y, lines: body },
    benefitBox: { top: X, height: W, lines: benefitText },
    qrBox: { top: S, height: N },
    scanTitle: { top: S + 24, lines: scanTitle },
    scanTip: { top: S + scanTitle.length * 31 + 36, lines: scanTip },
    link: { top: L, lines: linkLines },
  };
}

function roundRect(ctx: CanvasRenderingContext2D, x: number, y: number, w: number, h: number, r: number, fill: string) {
  ctx.beginPath();
  ctx.roundRect(x, y, w, h, r);
  ctx.fillStyle = fill;
  ctx.fill();
}

function drawLines(ctx: CanvasRenderingContext2D, lines: string[], x: number, top: number, lineHeight: number, color: string, size: number, weight = 500) {
  ctx.font = font(size, weight);
  ctx.fillStyle = color;
  ctx.textBaseline = "top";
  lines.forEach((line, i) => ctx.fillText(line, x, top + i * lineHeight));
}

/**
 * Draws the whole poster into `canvas`, resizing it. `logo` is used when it has loaded (it must be
 * same-origin, or the canvas could no longer be exported); otherwise the brand is written out.
 */
export function drawSharePoster(
  canvas: HTMLCanvasElement,
  qrCanvas: HTMLCanvasElement | null,
  logo: HTMLImageElement | null,
  texts: PosterTexts,
  link: string,
): void {
  const ctx = canvas.getContext("2d");
  if (!ctx) throw new Error("2D canvas unavailable");
  const layout = layoutPoster(ctx, texts, link);
  canvas.width = POSTER_WIDTH;
  canvas.height = layout.height;

  const gradient = ctx.createLinearGradient(0, 0, POSTER_WIDTH, layout.height);
  gradient.addColorStop(0, "#dbeafe");
  gradient.addColorStop(0.48, "#f8fbff");
  gradient.addColorStop(1, "#c7d2fe");
  ctx.fillStyle = gradient;
  ctx.fillRect(0, 0, POSTER_WIDTH, layout.height);
  roundRect(ctx, 38, 38, 564, layout.height - 76, 34, "#ffffff");
  roundRect(ctx, 68, 68, 504, 86, 24, "#eff6ff");

  if (logo && logo.complete && logo.naturalWidth > 0) {
    const scale = Math.min(160 / logo.naturalWidth, 50 / logo.naturalHeight);
    ctx.drawImage(logo, 88, 86, logo.naturalWidth * scale, logo.naturalHeight * scale);
  } else {
    drawLines(ctx, [texts.brand], 88, 96, 30, "#0052d9", 30, 700);
  }

  ctx.font = font(18, 600);
  const badgeWidth = Math.min(276, ctx.measureText(texts.badge).width + 32);
  roundRect(ctx, 552 - badgeWidth, 90, badgeWidth, 42, 21, "#2563eb");
  ctx.fillStyle = "#ffffff";
  ctx.textBaseline = "middle";
  ctx.fillText(texts.badge, 568 - badgeWidth, 111, badgeWidth - 32);

  drawLines(ctx, layout.headline.lines, 76, layout.headline.top, 52, "#111827", 42, 700);
  drawLines(ctx, layout.benefitTitle.lines, 76, layout.benefitTitle.top, 32, "#2563eb", 22, 600);
  drawLines(ctx, layout.body.lines, 76, layout.body.top, 35, "#374151", 23);
  roundRect(ctx, 76, layout.benefitBox.top, 488, layout.benefitBox.height, 24, "#eef6ff");
  drawLines(ctx, layout.benefitBox.lines, 104, layout.benefitBox.top + 20, 34, "#1d4ed8", 25, 700);
  roundRect(ctx, 76, layout.qrBox.top, 488, layout.qrBox.height, 24, "#eff6ff");
  if (qrCanvas) ctx.drawImage(qrCanvas, 92, layout.qrBox.top + (layout.qrBox.height - 120) / 2, 120, 120);
  drawLines(ctx, layout.scanTitle.lines, 232, layout.scanTitle.top, 31, "#111827", 24, 700);
  drawLines(ctx, layout.scanTip.lines, 232, layout.scanTip.top, 28, "#6b7280", 20);
  drawLines(ctx, layout.link.lines, 76, layout.link.top, 24, "#6b7280", 16);
}

/** The canvas as PNG bytes. */
export function posterBlob(canvas: HTMLCanvasElement): Promise<Blob> {
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error("The poster could not be encoded"))), "image/png");
  });
}
