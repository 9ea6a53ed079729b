import { useEffect, useState, type RefObject } from "react";
import { popupHeight } from "./pickerGeometry";

/** Measured in the frame after opening and again on every resize while open; null while closed. */
export function usePopupHeight(triggerRef: RefObject<HTMLElement>, open: boolean): number | null {
  const [height, setHeight] = useState<number | null>(null);

  useEffect(() => {
    if (!open) {
      setHeight(null);
      return;
    }
    const measure = () => {
      const trigger = triggerRef.current;
      if (!trigger) return;
      setHeight(popupHeight(trigger.getBoundingClientRect().bottom, window.innerHeight));
    };
    const frame = window.requestAnimationFrame(measure);
    window.addEventListener("resize", measure);
    return () => {
      window.cancelAnimationFrame(frame);
      window.removeEventListener("resize", measure);
    };
  }, [open, triggerRef]);

  return height;
}
