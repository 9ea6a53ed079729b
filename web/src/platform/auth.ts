/**
 * The host's keychain item for the sign-in token. The host serialises the
 * three operations; each rejects with its text when the keychain refuses.
 */
import { invoke } from "./host";

/** The stored token, or `null` when there is none. */
export async function readAuthToken(): Promise<string | null> {
  const token = await invoke<unknown>("read_auth_token");
  return typeof token === "string" ? token : null;
}

export async function storeAuthToken(token: string): Promise<void> {
  await invoke<null>("store_auth_token", { token });
}

export async function clearAuthToken(): Promise<void> {
  await invoke<null>("clear_auth_token");
}
