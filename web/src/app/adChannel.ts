export const AD_CHANNEL_PARAM = "bd_vid";
export const AD_CHANNEL_STORAGE_KEY = "nordalyn_channel";

/** Keeps the ad click id of the landing address; the newest click wins. */
export function captureAdChannel(search: string = window.location.search): void {
  try {
    const id = new URLSearchParams(search).get(AD_CHANNEL_PARAM);
    if (id) window.localStorage.setItem(AD_CHANNEL_STORAGE_KEY, id);
  } catch (error) {
    console.error("bd_vid capture error:", error);
  }
}
