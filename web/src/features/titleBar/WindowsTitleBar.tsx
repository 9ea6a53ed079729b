/**
 * The title bar the page draws for itself in the Windows desktop app (its window has no frame).
 * Everywhere else these pass their children through and draw nothing.
 */
import { useEffect, useState, useSyncExternalStore, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { useTranslation } from "react-i18next";
import { Copy, Minus, Square, X } from "lucide-react";
import { closeWindow, isMaximized, minimizeWindow, onResized, toggleMaximizeWindow } from "@/platform/window";
import { mergeClassNames } from "@/lib/utils";
import { isWindowsDesktopShell } from "@/platform/environment";

const TITLEBAR_CLASS = "shell-windows-titlebar";
const INTEGRATED_CLASS = "shell-windows-titlebar-integrated";

/** Marks `html` for the Windows title-bar layout; answers whether it applies. */
export function applyWindowsTitleBarClass(): boolean {
  const windows = isWindowsDesktopShell();
  document.documentElement.classList.toggle(TITLEBAR_CLASS, windows);
  return windows;
}

// The one mounted slot, if any: the header's place for the window buttons.
let slotElement: HTMLElement | null = null;
const slotListeners = new Set<() => void>();

function setSlot(element: HTMLElement | null) {
  slotElement = element;
  slotListeners.forEach((listener) => listener());
}

function subscribeSlot(listener: () => void) {
  slotListeners.add(listener);
  return () => slotListeners.delete(listener);
}

export function TitleBarSlot() {
  if (!isWindowsDesktopShell()) return null;
  return <div ref={setSlot} className="windows-titlebar-slot h-12 w-[138px] shrink-0" data-shell-no-drag />;
}

function runWindowAction(action: string, call: () => Promise<unknown>) {
  call().catch((error: unknown) => console.error(`Unable to ${action} Windows window:`, error));
}

function WindowButtons({ className }: { className?: string }) {
  const { t } = useTranslation();
  const [maximized, setMaximized] = useState(false);

  useEffect(() => {
    let active = true;
    let stop: (() => void) | null = null;
    const read = () =>
      isMaximized().then(
        (value) => active && setMaximized(value),
        (error: unknown) => console.error("Unable to read Windows maximize state:", error),
      );
    void read();
    onResized(() => void read()).then(
      (unlisten) => (active ? (stop = unlisten) : unlisten()),
      (error: unknown) => console.error("Unable to observe Windows maximize state:", error),
    );
    return () => {
      active = false;
      stop?.();
    };
  }, []);

  const button = "flex h-full w-[46px] items-center justify-center text-foreground/80 transition-colors hover:bg-accent";
  return (
    <div className={mergeClassNames("flex h-full", className)} data-shell-no-drag>
      <button type="button" className={button} aria-label={t("window.titlebarMinimize")} onClick={() => runWindowAction("minimize", minimizeWindow)}>
        <Minus className="h-4 w-4" aria-hidden="true" />
      </button>
      <button
        type="button"
        className={button}
        aria-label={t(maximized ? "window.titlebarRestore" : "window.titlebarMaximize")}
        onClick={() =>
          runWindowAction("maximize", () => toggleMaximizeWindow().then(isMaximized).then(setMaximized))
        }
      >
        {maximized ? <Copy className="h-3.5 w-3.5" aria-hidden="true" /> : <Square className="h-3.5 w-3.5" aria-hidden="true" />}
      </button>
      <button
        type="button"
        className={mergeClassNames(button, "hover:bg-red-600 hover:text-white")}
        aria-label={t("window.titlebarClose")}
        onClick={() => runWindowAction("close", closeWindow)}
      >
        <X className="h-4 w-4" aria-hidden="true" />
      </button>
    </div>
  );
}

export function WindowsTitleBar({ children }: { children: ReactNode }) {
  const { t } = useTranslation();
  const windows = isWindowsDesktopShell();
  const slot = useSyncExternalStore(subscribeSlot, () => slotElement);

  useEffect(() => {
    if (!windows) return undefined;
    document.documentElement.classList.toggle(INTEGRATED_CLASS, slot !== null);
    return () => document.documentElement.classList.remove(INTEGRATED_CLASS);
  }, [windows, slot]);

  if (!windows) return <>{children}</>;
  return (
    <>
      {slot ? (
        createPortal(<WindowButtons className="fixed right-0 top-0 z-[60] h-12" />, slot)
      ) : (
        <div
          className="windows-titlebar-drag-region fixed inset-x-0 top-0 z-[60] flex h-8 items-stretch bg-background"
          aria-label={t("window.titlebarLabel")}
          role="banner"
        >
          <div className="flex-1" />
          <WindowButtons />
        </div>
      )}
      {children}
    </>
  );
}
