import type { WindowContentProtectionStatus } from "@/features/window";

export interface GlobalWindowControls {
  /** Whether clicks currently pass through the window (always off after a page load). */
  clickThroughEnabled: boolean;
  protectionStatus: WindowContentProtectionStatus | null;
  protectionPending: boolean;
  protectionError: string | null;
}

/** Called once by the root layout; does nothing outside the desktop host. */
export function useGlobalWindowControls(): GlobalWindowControls {
  return { clickThroughEnabled: false, protectionStatus: null, protectionPending: false, protectionError: null };
}
