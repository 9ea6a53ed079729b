/** Where the tutorial panel's player points. */

const VIDEO_ID = /(BV[0-9A-Za-z]+)/;
const VIDEO_FILE = /\.(webm|mp4|ogv|ogg)$/i;

/**
 * A video-site page holding a "BV…" id becomes that site's embeddable player with the id; any other
 * address, or one that does not parse, stays as it is.
 */
export function toTutorialEmbedUrl(pageUrl: string, playerUrl: string | null): string {
  if (!playerUrl) return pageUrl;
  let parsed: URL;
  try {
    parsed = new URL(pageUrl);
  } catch {
    return pageUrl;
  }
  const id = VIDEO_ID.exec(parsed.pathname)?.[1];
  if (!id) return pageUrl;
  try {
    const player = new URL(playerUrl);
    player.searchParams.set("bvid", id);
    player.searchParams.set("autoplay", "1");
    player.searchParams.set("loop", "1");
    player.searchParams.set("muted", "0");
    return player.toString();
  } catch {
    return pageUrl;
  }
}

/** A plain video file plays in a video element; anything else is a page for a frame. */
export function isVideoFileUrl(url: string): boolean {
  try {
    return VIDEO_FILE.test(new URL(url).pathname);
  } catch {
    return false;
  }
}
