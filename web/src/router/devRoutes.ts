/**
 * The only door from the app to src/dev. Its pages (the answers test page, the UI kit) are
 * compiled into development and test builds; in the production build the condition is the
 * constant false and the folder is never bundled.
 */
import type { ComponentType } from "react";

type DevPageLoader = () => Promise<{ default: ComponentType }>;

export const DEV_PAGES_INCLUDED: boolean = __BREVANTO_DEV_PAGES__;

export const KIT_PATH = "/__kit";

/** Page files of src/dev/pages, keyed as if they were in src/pages so the same file-name rules apply. */
export const devPageModules: Record<string, DevPageLoader> = __BREVANTO_DEV_PAGES__
  ? Object.fromEntries(
      Object.entries(
        import.meta.glob<{ default: ComponentType }>(["../dev/pages/**/*.tsx", "!../dev/pages/**/*.test.tsx"]),
      ).map(([file, load]) => [file.replace("../dev/pages/", "../pages/"), load]),
    )
  : {};

/** Pages that bring their own theme and toaster, rendered instead of the app. */
export const standaloneDevPages: Record<string, DevPageLoader> = __BREVANTO_DEV_PAGES__
  ? { [KIT_PATH]: () => import("../dev/kit/KitDemo") }
  : {};
