/**
 * The referral code a visitor arrived with. It lives in session storage, so it lasts as long as
 * the tab (or the desktop window's session) and is sent once the visitor creates an account.
 */

/** 1 to 64 letters, digits, "_" or "-": safe in a link and in a request body as it stands. */
export const REFERRAL_CODE_PATTERN = /^[A-Za-z0-9_-]{1,64}$/;
export const REFERRAL_STORAGE_KEY = "brevanto.referral";
export const REFERRAL_PARAM = "ref";

const isReferralCode = (value: string | null | undefined): value is string =>
  typeof value === "string" && REFERRAL_CODE_PATTERN.test(value);

/** The stored code, or "" when there is none, it no longer has the code's form, or storage fails. */
export function getStoredReferralCode(): string {
  try {
    const stored = window.sessionStorage.getItem(REFERRAL_STORAGE_KEY);
    return isReferralCode(stored) ? stored : "";
  } catch {
    return "";
  }
}

/**
 * Keeps the address's `ref` when it is a valid code and no valid code is stored yet: the first
 * invitation of a session wins. A stored value without the code's form does not count as one.
 */
export function captureReferralCode(search: string = window.location.search): void {
  try {
    const code = new URLSearchParams(search).get(REFERRAL_PARAM);
    if (!isReferralCode(code) || getStoredReferralCode() !== "") return;
    window.sessionStorage.setItem(REFERRAL_STORAGE_KEY, code);
  } catch {
    // No storage (private mode, a locked-down web view): the visit simply carries no inviter.
  }
}
