/**
 * The start buttons of the sidebar and the home page. Signed out they ask for sign-in; signed in
 * they open the start dialogs. This is the one place the buttons reach the dialogs; the written-test
 * dialog's modal route shows the not-available notice until that dialog exists.
 */
import { useMemo } from "react";
import { useAuth } from "@/features/auth";
import { useStartInterviewModal } from "@/features/interviewStart";
import { useModals } from "@/router";

export const START_WRITTEN_TEST_MODAL = "/start-written-test";

export interface StartDialogs {
  startInterview: () => void;
  startWrittenTest: () => void;
}

export function useStartDialogs(): StartDialogs {
  const { isAuthenticated, requestLogin } = useAuth();
  const { open } = useModals();
  const interview = useStartInterviewModal();
  return useMemo(
    () => ({
      startInterview: () => interview.open(),
      startWrittenTest: () => (isAuthenticated ? open(START_WRITTEN_TEST_MODAL) : requestLogin()),
    }),
    [isAuthenticated, requestLogin, open, interview],
  );
}
