import { useMediaQuery } from "@/lib/useMediaQuery";
import { isDesktopShell, PHONE_MEDIA_QUERY } from "@/platform/environment";

/** The phone layout of the web app: a browser below 768 px. Follows the window's width. */
export function useIsMobileWeb(): boolean {
  const narrow = useMediaQuery(PHONE_MEDIA_QUERY);
  return !isDesktopShell() && narrow;
}
