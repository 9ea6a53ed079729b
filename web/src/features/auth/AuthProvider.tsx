import { createContext, lazy, Suspense, useCallback, useContext, useMemo, useState, type ReactNode } from "react";
import { isAxiosError } from "axios";
import { getAuthToken } from "@/auth/tokenStore";
import { useUserInfo } from "@/api/endpoints/user";
import { AuthSessionWatcher } from "./AuthSessionWatcher";

// The sign-in form, its verification widget and the dialog around them load when sign-in is first
// asked for: the first screen needs none of them.
const SignInDialog = lazy(() => import("./SignInDialog").then((module) => ({ default: module.SignInDialog })));

export interface AuthContextValue {
  isAuthenticated: boolean;
  isLoading: boolean;
  requestLogin: () => void;
}

const AuthContext = createContext<AuthContextValue>({
  isAuthenticated: false,
  isLoading: true,
  requestLogin: () => undefined,
});

/** Only a refusal of the token signs the user out; other failures are the screens' to report. */
export function isSignedIn(hasToken: boolean, error: unknown): boolean {
  if (!hasToken) return false;
  const status = isAxiosError(error) ? error.response?.status : undefined;
  return status !== 401 && status !== 403;
}

function onSyncViewer(): boolean {
  // The phone-sync viewer signs in with its own short token, never with the account token.
  return typeof window !== "undefined" && window.location.pathname.startsWith("/sync/");
}

export function AuthProvider({ children }: { children: ReactNode }) {
  const [hasToken, setHasToken] = useState(() => getAuthToken() !== null);
  const [watcherLoading, setWatcherLoading] = useState(false);
  const [dialogOpen, setDialogOpen] = useState(false);
  // Mounted from the first request on, so that closing keeps the dialog's closing animation.
  const [dialogWanted, setDialogWanted] = useState(false);

  const userInfo = useUserInfo({
    query: { enabled: hasToken && !onSyncViewer(), retry: false, staleTime: 60_000 },
  });

  const isAuthenticated = isSignedIn(hasToken, userInfo.error);
  const isLoading = watcherLoading || (hasToken && userInfo.isLoading);
  const requestLogin = useCallback(() => {
    setDialogWanted(true);
    setDialogOpen(true);
  }, []);

  const value = useMemo(() => ({ isAuthenticated, isLoading, requestLogin }), [isAuthenticated, isLoading, requestLogin]);

  return (
    <AuthContext.Provider value={value}>
      <AuthSessionWatcher setHasToken={setHasToken} setLoading={setWatcherLoading} />
      {children}
      {dialogWanted && (
        <Suspense fallback={null}>
          <SignInDialog open={dialogOpen && !isAuthenticated} onOpenChange={setDialogOpen} />
        </Suspense>
      )}
    </AuthContext.Provider>
  );
}

export function useAuth(): AuthContextValue {
  return useContext(AuthContext);
}
