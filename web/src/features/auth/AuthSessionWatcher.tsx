import { useEffect } from "react";
import { AUTH_SESSION_CHANGED_EVENT, PRIMARY_TOKEN_KEY, SECONDARY_TOKEN_KEY, getAuthToken } from "@/auth/tokenStore";

interface AuthSessionWatcherProps {
  setHasToken: (hasToken: boolean) => void;
  setLoading: (loading: boolean) => void;
}

/** Keeps "has a token" current: this tab's own changes, other tabs, and returns to the page. */
export function AuthSessionWatcher({ setHasToken, setLoading }: AuthSessionWatcherProps) {
  useEffect(() => {
    const reread = () => {
      setHasToken(getAuthToken() !== null);
      setLoading(false);
    };
    const onStorage = (event: StorageEvent) => {
      if (event.key === PRIMARY_TOKEN_KEY || event.key === SECONDARY_TOKEN_KEY) reread();
    };
    const onVisibility = () => {
      if (document.visibilityState === "visible") reread();
    };
    window.addEventListener(AUTH_SESSION_CHANGED_EVENT, reread);
    window.addEventListener("pageshow", reread);
    window.addEventListener("focus", reread);
    window.addEventListener("storage", onStorage);
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      window.removeEventListener(AUTH_SESSION_CHANGED_EVENT, reread);
      window.removeEventListener("pageshow", reread);
      window.removeEventListener("focus", reread);
      window.removeEventListener("storage", onStorage);
      document.removeEventListener("visibilitychange", onVisibility);
    };
  }, [setHasToken, setLoading]);
  return null;
}
