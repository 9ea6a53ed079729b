import { useCallback } from "react";
import { toast } from "sonner";
import { clearAuthSession, getAuthToken } from "@/auth/tokenStore";
import { getEndpointConfig } from "@/config/endpoints";
import { fetchWithTimeout } from "./postAuth";

export const SIGN_OUT_FAILED = "Sign out failed. Please try again.";

/**
 * Signs out at the service first: when the service refuses, the token stays,
 * because it would otherwise remain valid there while the user thinks it is gone.
 */
export async function logout(reload: () => void = () => window.location.reload()): Promise<boolean> {
  try {
    const response = await fetchWithTimeout(
      `${getEndpointConfig().API_BASE_URL}/auth/logout`,
      { method: "POST", headers: { "Jwt-Token": getAuthToken() ?? "" } },
      10_000,
    );
    if (!response.ok) throw new Error(`logout answered ${response.status}`);
    await clearAuthSession();
    reload();
    return true;
  } catch {
    toast.error(SIGN_OUT_FAILED);
    return false;
  }
}

export function useLogout(): () => Promise<boolean> {
  return useCallback(() => logout(), []);
}
