import { useUserInfo } from "@/api/endpoints/user";
import { useAuth } from "@/features/auth";

/** The signed-in account's id as text, or null for a guest or while it loads. */
export function useMockUserId(): string | null {
  const { isAuthenticated } = useAuth();
  const info = useUserInfo({ enabled: isAuthenticated } as never);
  const id = isAuthenticated ? info.data?.user_id : undefined;
  return id === undefined || id === null || id === "" ? null : String(id);
}
