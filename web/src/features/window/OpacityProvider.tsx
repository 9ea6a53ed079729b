import { createContext, useCallback, useContext, useLayoutEffect, useMemo, useState, type ReactNode } from "react";
import { isDesktopShell } from "@/platform/host";
import {
  DEFAULT_OPACITY_PERCENT,
  OPACITY_CSS_VARIABLE,
  displayedOpacityPercent,
  loadOpacityPercent,
  saveOpacityPercent,
} from "./windowOpacity";

export interface OpacityContextValue {
  opacityPercent: number;
  setOpacityPercent: (value: number) => void;
}

const OpacityContext = createContext<OpacityContextValue | null>(null);

export function OpacityProvider({ children }: { children: ReactNode }) {
  const [opacityPercent, setState] = useState(() => (isDesktopShell() ? loadOpacityPercent() : DEFAULT_OPACITY_PERCENT));

  const setOpacityPercent = useCallback((value: number) => {
    // A browser tab has no window behind it to show through.
    setState(isDesktopShell() ? saveOpacityPercent(value) : DEFAULT_OPACITY_PERCENT);
  }, []);

  // Before paint, so a change never shows one frame at the old opacity. The body's value
  // takes over from the one the bootstrap script put on <html>.
  useLayoutEffect(() => {
    const fraction = isDesktopShell() ? displayedOpacityPercent(opacityPercent) / 100 : 1;
    document.body.style.setProperty(OPACITY_CSS_VARIABLE, String(fraction));
  }, [opacityPercent]);

  const value = useMemo(() => ({ opacityPercent, setOpacityPercent }), [opacityPercent, setOpacityPercent]);
  return <OpacityContext.Provider value={value}>{children}</OpacityContext.Provider>;
}

/** For code that also runs where no provider is mounted (it then has no opacity to change). */
export function useOptionalOpacity(): OpacityContextValue | null {
  return useContext(OpacityContext);
}

export function useOpacity(): OpacityContextValue {
  const value = useOptionalOpacity();
  if (value === null) throw new Error("useOpacity 必须在 OpacityProvider 中使用");
  return value;
}
