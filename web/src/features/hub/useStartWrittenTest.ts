import { useCallback } from "react";
import { useAuth } from "@/features/auth";
import { START_WRITTEN_TEST_MODAL } from "@/features/layout";
import { useModals } from "@/router";

/**
 * Opens the written-test start dialog over the hub. Its own open hook comes with the written-test
 * feature; until then this opens the same modal route, keeping `?tab=written` so the list under
 * the dialog stays the written-test list.
 */
export function useStartWrittenTest(): () => void {
  const { isAuthenticated, requestLogin } = useAuth();
  const { open } = useModals();
  return useCallback(() => {
    if (isAuthenticated) open(START_WRITTEN_TEST_MODAL, { keepSearch: true });
    else requestLogin();
  }, [isAuthenticated, requestLogin, open]);
}
