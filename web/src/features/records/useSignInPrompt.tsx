import { useCallback, useEffect, useMemo, useState, type ReactElement } from "react";
import { useTranslation } from "react-i18next";
import { SignInDialog, useAuth } from "@/features/auth";

export interface SignInPrompt {
  /** Runs `action` for a signed-in user; asks a signed-out one to sign in instead. */
  guard: (action: () => void) => void;
  /** Opens the prompt directly (the sign-in buttons of empty lists). */
  show: () => void;
  hide: () => void;
  dialog: ReactElement;
}

/**
 * The sign-in guard of list pages. The dialog is only open while the user is signed out, so it
 * closes by itself the moment sign-in succeeds.
 */
export function useSignInPrompt(): SignInPrompt {
  const { t } = useTranslation();
  const { isAuthenticated } = useAuth();
  const [open, setOpen] = useState(false);
  useEffect(() => {
    // Forget the request once answered, so a later sign-out does not bring the prompt back.
    if (isAuthenticated) setOpen(false);
  }, [isAuthenticated]);
  const show = useCallback(() => setOpen(true), []);
  const hide = useCallback(() => setOpen(false), []);
  const guard = useCallback(
    (action: () => void) => {
      if (isAuthenticated) action();
      else setOpen(true);
    },
    [isAuthenticated],
  );
  const dialog = useMemo(
    () => <SignInDialog open={open && !isAuthenticated} onOpenChange={setOpen} title={t("auth.loginRequired")} />,
    [open, isAuthenticated, t],
  );
  return { guard, show, hide, dialog };
}
