import { startTransition, useCallback, useMemo } from "react";
import { useSetAtom } from "jotai";
import { useLocation } from "react-router-dom";
import { useAuth } from "@/features/auth";
import { isDesktopShell } from "@/platform/host";
import { defineModal, useModals, useNavigate } from "@/router";

export interface StartInterviewModalProps {
  /** Preselects this resume. */
  resumeId?: number;
}

export const START_INTERVIEW_MODAL_KEY = "/start-interview";
export const START_INTERVIEW_PAGE = "/interview/start";
export const PHONE_LAYOUT_QUERY = "(max-width: 767px)";

export const startInterviewModal = defineModal<StartInterviewModalProps>(START_INTERVIEW_MODAL_KEY, {});

/** The phone layout of the web app: a narrow browser window, never the desktop host. */
export function usesPhoneStartPage(): boolean {
  if (isDesktopShell()) return false;
  return typeof window !== "undefined" && typeof window.matchMedia === "function" && window.matchMedia(PHONE_LAYOUT_QUERY).matches;
}

/** The phone page's address: no bottom tab bar, the resume when given, and the account-page marker kept. */
export function phoneStartTarget(options: StartInterviewModalProps, currentSearch: string): string {
  const query = new URLSearchParams({ hideBottomTab: "true" });
  if (options.resumeId !== undefined) query.set("resumeId", String(options.resumeId));
  if (new URLSearchParams(currentSearch).get("from") === "me") query.set("from", "me");
  return `${START_INTERVIEW_PAGE}?${query.toString()}`;
}

/**
 * Opens the start form: the sign-in dialog for a signed-out user, the page of its own on a
 * phone, the dialog over the current page everywhere else.
 */
export function useStartInterviewModal() {
  const { isAuthenticated, requestLogin } = useAuth();
  const setProps = useSetAtom(startInterviewModal.propsAtom);
  const modals = useModals();
  const navigate = useNavigate();
  const { search } = useLocation();

  const open = useCallback(
    (options: StartInterviewModalProps = {}) => {
      if (!isAuthenticated) {
        requestLogin();
        return;
      }
      startTransition(() => {
        setProps(options);
        if (usesPhoneStartPage()) navigate(phoneStartTarget(options, search));
        else modals.open(START_INTERVIEW_MODAL_KEY);
      });
    },
    [isAuthenticated, requestLogin, setProps, navigate, search, modals],
  );

  const close = useCallback(() => modals.close(), [modals]);

  return useMemo(() => ({ open, close }), [open, close]);
}
