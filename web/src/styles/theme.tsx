import { createContext, useContext, useEffect, useMemo, useState, type ReactNode } from "react";
import { ThemeProvider as NextThemesProvider, useTheme } from "next-themes";
import { pushNativeWindowTheme } from "./nativeTheme";

export type AppTheme = "light" | "dark";

export const APP_THEME_STORAGE_KEY = "app_theme";
export const APP_THEMES: readonly AppTheme[] = ["light", "dark"];

export function isAppTheme(value: unknown): value is AppTheme {
  return value === "light" || value === "dark";
}

/** Paints the stored theme on `html` before React exists, so the first frame has the right colours. */
export function applyStoredTheme(): AppTheme {
  let theme: AppTheme = "light";
  try {
    const stored = window.localStorage.getItem(APP_THEME_STORAGE_KEY);
    if (isAppTheme(stored)) theme = stored;
    else window.localStorage.setItem(APP_THEME_STORAGE_KEY, "light");
  } catch {
    // Storage unavailable: light for this page.
  }
  if (typeof document === "undefined") return theme;
  const root = document.documentElement;
  root.classList.remove("light", "dark");
  root.classList.add(theme);
  root.style.colorScheme = theme;
  return theme;
}

type AppThemeContextValue = { theme: AppTheme; setTheme: (theme: AppTheme) => void };

const AppThemeContext = createContext<AppThemeContextValue | null>(null);

function AppThemeBridge({ children }: { children: ReactNode }) {
  const { theme, setTheme } = useTheme();
  const current: AppTheme = isAppTheme(theme) ? theme : "light";

  // A hand-edited or foreign value never survives: it becomes light and is stored as such.
  useEffect(() => {
    if (isAppTheme(theme)) return;
    // The theme library only clears the classes it knows, so a foreign one would linger on html.
    if (theme) document.documentElement.classList.remove(theme);
    setTheme("light");
  }, [theme, setTheme]);

  useEffect(() => {
    let active = true;
    pushNativeWindowTheme(current).catch((error: unknown) => {
      if (active) console.warn("无法同步原生窗口主题:", error);
    });
    return () => {
      active = false;
    };
  }, [current]);

  const value = useMemo<AppThemeContextValue>(
    () => ({
      theme: current,
      setTheme: (next) => {
        if (isAppTheme(next)) setTheme(next);
      },
    }),
    [current, setTheme],
  );

  return <AppThemeContext.Provider value={value}>{children}</AppThemeContext.Provider>;
}

export function AppThemeProvider({ children }: { children: ReactNode }) {
  // Settle the stored value before the theme library reads it, so no foreign class is ever painted.
  useState(() => {
    try {
      const stored = window.localStorage.getItem(APP_THEME_STORAGE_KEY);
      if (!isAppTheme(stored)) window.localStorage.setItem(APP_THEME_STORAGE_KEY, "light");
    } catch {
      // Storage unavailable: the library falls back to light on its own.
    }
    return null;
  });
  return (
    <NextThemesProvider
      attribute="class"
      themes={[...APP_THEMES]}
      defaultTheme="light"
      enableSystem={false}
      enableColorScheme
      storageKey={APP_THEME_STORAGE_KEY}
      disableTransitionOnChange
    >
      <AppThemeBridge>{children}</AppThemeBridge>
    </NextThemesProvider>
  );
}

export function useAppTheme(): AppThemeContextValue {
  const context = useContext(AppThemeContext);
  if (!context) throw new Error("useAppTheme must be used within AppThemeProvider");
  return context;
}
