import { startTransition, useCallback, useMemo } from "react";
import { useSetAtom } from "jotai";
import { useAuth } from "@/features/auth";
import { defineModal, useModals } from "@/router";

/** The dialog reads nothing from its props; they are kept for callers that pass some. */
export type StartWrittenTestModalProps = Record<string, unknown>;

export const START_WRITTEN_TEST_MODAL_KEY = "/start-written-test";

export const startWrittenTestModal = defineModal<StartWrittenTestModalProps>(START_WRITTEN_TEST_MODAL_KEY, {});
startWrittenTestModal.propsAtom.debugLabel = "$props";

/** Opens the start-assessment dialog over the current page, or the sign-in dialog when signed out. */
export function useStartWrittenTestModal() {
  const { isAuthenticated, requestLogin } = useAuth();
  const setProps = useSetAtom(startWrittenTestModal.propsAtom);
  const modals = useModals();

  const open = useCallback(
    (props: StartWrittenTestModalProps = {}) => {
      if (!isAuthenticated) {
        requestLogin();
        return;
      }
      startTransition(() => {
        setProps(props);
        modals.open(START_WRITTEN_TEST_MODAL_KEY);
      });
    },
    [isAuthenticated, requestLogin, setProps, modals],
  );
  const close = useCallback(() => modals.close(), [modals]);
  return useMemo(() => ({ open, close }), [open, close]);
}
