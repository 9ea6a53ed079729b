/**
 * The desktop client cannot be installed on a phone, so phone screens offer the download page's
 * address for the user to open on a computer: copied to the clipboard, or shown for copying by
 * hand when the browser refuses.
 */
import { getDesktopDownloadPageUrl, getEndpointConfig } from "@/config/endpoints";
import { copyText } from "@/lib/copyText";

/** Either one page for every system, or an address per system (a missing one is unavailable). */
export interface DesktopDownloadLinks {
  unified?: string;
  windows?: string;
  mac?: string;
}

export interface DesktopDownloadLabels {
  windows: string;
  mac: string;
  unavailable: string;
}

export interface CopiedDesktopDownloadLinks {
  copied: boolean;
  links: DesktopDownloadLinks;
  text: string;
}

export function getDesktopDownloadUrl(siteBaseUrl: string = getEndpointConfig().WWW_BASE_URL): string {
  return getDesktopDownloadPageUrl(siteBaseUrl);
}

/** Asynchronous like any lookup of links, so callers already handle a failure to get them. */
export async function getDesktopDownloadLinks(): Promise<DesktopDownloadLinks> {
  return { unified: getDesktopDownloadUrl() };
}

export function formatDesktopDownloadText(links: DesktopDownloadLinks, labels: DesktopDownloadLabels): string {
  if (links.unified) return links.unified;
  return [
    `${labels.windows}${links.windows || labels.unavailable}`,
    `${labels.mac}${links.mac || labels.unavailable}`,
  ].join("\n");
}

/** The clipboard when the browser grants it, else the document's copy command; true when copied. */
export const copyTextWithFallback = copyText;

export async function copyDesktopDownloadLinks({
  labels,
  getLinks = getDesktopDownloadLinks,
}: {
  labels: DesktopDownloadLabels;
  getLinks?: () => Promise<DesktopDownloadLinks>;
}): Promise<CopiedDesktopDownloadLinks> {
  const links = await getLinks();
  const text = formatDesktopDownloadText(links, labels);
  const copied = await copyTextWithFallback(text);
  return { copied, links, text };
}
