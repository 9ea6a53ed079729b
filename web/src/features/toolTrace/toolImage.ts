/** Result pictures of the tools come only through the service's image proxy, with the sign-in header. */
import { apiRequest } from "@/api";

/** Only pictures that cannot carry script are shown. */
export const RASTER_IMAGE_TYPES = ["image/png", "image/jpeg", "image/gif", "image/webp", "image/bmp", "image/avif"];

/** Undoes the escaping a URL picks up on its way through JSON or HTML. */
export function cleanToolImageUrl(url: string): string {
  return url.trim().replace(/\\u0026/g, "&").replace(/&amp;/g, "&");
}

export async function fetchToolImage(url: string, headers: Record<string, string> = {}, signal?: AbortSignal): Promise<Blob> {
  const response = await apiRequest<Blob>({
    method: "GET",
    url: "/copilot/tool_image",
    params: { url: cleanToolImageUrl(url) },
    headers,
    responseType: "blob",
    signal,
    validateStatus: () => true,
  });
  if (response.status < 200 || response.status >= 300) throw new Error(`image proxy failed: ${response.status}`);
  const blob = response.data;
  const type = (blob.type || String(response.headers["content-type"] ?? "")).split(";")[0].trim().toLowerCase();
  if (!RASTER_IMAGE_TYPES.includes(type)) throw new Error(`image proxy failed: unexpected type ${type || "unknown"}`);
  return blob.type === type ? blob : new Blob([blob], { type });
}
