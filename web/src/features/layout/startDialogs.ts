/**
 * The start buttons of the sidebar and the home page. Signed out they ask for sign-in; signed
 * in they open the start dialogs' routes, whose files show the not-available notice until the
 * dialogs themselves exist. When they do, these bodies become the dialogs' own open hooks.
 */
import { useMemo } from "react";
import { useAuth } from "@/features/auth";
import { useModals } from "@/router";

export const START_INTERVIEW_MODAL = "/start-interview";
export const START_WRITTEN_TEST_MODAL = "/start-written-test";

export interface StartDialogs {
  startInterview: () => void;
  startWrittenTest: () => void;
}

export function useStartDialogs(): StartDialogs {
  const { isAuthenticated, requestLogin } = useAuth();
  const { open } = useModals();
  return useMemo(
    () => ({
      startInterview: () => (isAuthenticated ? open(START_INTERVIEW_MODAL) : requestLogin()),
      startWrittenTest: () => (isAuthenticated ? open(START_WRITTEN_TEST_MODAL) : requestLogin()),
    }),
    [isAuthenticated, requestLogin, open],
  );
}
