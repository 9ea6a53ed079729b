const URL_SAFE_43 = /^[A-Za-z0-9_-]{43}$/;

/** A 43-character URL-safe text: the form of verifiers, challenges, channels and transactions. */
export function isUrlSafe43(value: unknown): value is string {
  return typeof value === "string" && URL_SAFE_43.test(value);
}

function toBase64Url(bytes: Uint8Array): string {
  let binary = "";
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

/** 32 random bytes, URL-safe base64 without padding (43 characters). */
export function randomBase64Url(): string {
  return toBase64Url(crypto.getRandomValues(new Uint8Array(32)));
}

export async function sha256Base64Url(text: string): Promise<string> {
  const digest = await crypto.subtle.digest("SHA-256", new TextEncoder().encode(text));
  return toBase64Url(new Uint8Array(digest));
}
