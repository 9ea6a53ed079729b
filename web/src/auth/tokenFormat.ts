import { AUTH_TOKEN_PREFIX } from "@/config/buildSettings";

/** Prefix (3) + 32 random bytes in unpadded URL-safe base64 (43). */
export const AUTH_TOKEN_LENGTH = 46;

const URL_SAFE_BODY = /^[A-Za-z0-9_-]{43}$/;

/** A token that an older desktop version left in local storage and may be moved. */
export function isMigratableLegacyToken(value: unknown, prefix = AUTH_TOKEN_PREFIX): value is string {
  return typeof value === "string" && value.startsWith(prefix) && value.length === AUTH_TOKEN_LENGTH;
}

/** The full token form: prefix followed by exactly 43 URL-safe base64 characters. */
export function isWellFormedAuthToken(value: unknown, prefix = AUTH_TOKEN_PREFIX): value is string {
  return (
    typeof value === "string" &&
    value.startsWith(prefix) &&
    URL_SAFE_BODY.test(value.slice(prefix.length))
  );
}
