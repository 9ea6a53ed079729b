import { useEffect, useState } from "react";
import { CONTENT_FONT_SIZE_EVENT, readContentFontSize, type ContentFontSizeDetail } from "@/features/window";

/** The answer font size, following changes made in the settings while the page is open. */
export function useContentFontSize(): number {
  const [size, setSize] = useState(readContentFontSize);
  useEffect(() => {
    const onChange = (event: Event) => {
      const value = (event as CustomEvent<Partial<ContentFontSizeDetail> | undefined>).detail?.fontSizePx;
      setSize(typeof value === "number" && Number.isFinite(value) ? value : readContentFontSize());
    };
    window.addEventListener(CONTENT_FONT_SIZE_EVENT, onChange);
    return () => window.removeEventListener(CONTENT_FONT_SIZE_EVENT, onChange);
  }, []);
  return size;
}
