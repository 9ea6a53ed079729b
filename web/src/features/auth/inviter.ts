/** Session-storage key of the referral code a visitor arrived with. */
export const REFERRAL_STORAGE_KEY = "brevanto.referral";

/** The stored referral code, sent as the inviter of a new account; empty when there is none. */
export function readInviter(): string {
  try {
    return window.sessionStorage.getItem(REFERRAL_STORAGE_KEY)?.trim() ?? "";
  } catch {
    return "";
  }
}
