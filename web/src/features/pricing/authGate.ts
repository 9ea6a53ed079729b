export type AuthGateState = "loading" | "content" | "login-required";

/** What a signed-in-only screen shows while the sign-in state settles and after. */
export function getAuthGateState({
  isAuthenticated,
  isAuthLoading,
}: {
  isAuthenticated: boolean;
  isAuthLoading: boolean;
}): AuthGateState {
  if (isAuthLoading) return "loading";
  return isAuthenticated ? "content" : "login-required";
}

export const isAuthGateContent = (state: AuthGateState): boolean => state === "content";
