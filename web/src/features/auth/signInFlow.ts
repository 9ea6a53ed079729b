/** Sign-in steps shared by the form: they end in a stored token, or throw a text to show. */
import { storeAuthToken } from "@/auth/tokenStore";
import { isWellFormedAuthToken } from "@/auth/tokenFormat";
import { postAuth, SIGN_IN_FAILED, type AuthReply } from "./postAuth";

export const GOOGLE_POLL_INTERVAL_MS = 2_000;
export const GOOGLE_POLL_LIMIT_MS = 5 * 60_000;
export const SIGN_IN_EXPIRED = "Sign-in expired. Please try again.";

/**
 * Stores the token of a sign-in reply. A reply without a token of the
 * service's form is a failed sign-in: storing it would leave the app
 * "signed in" with nothing the service accepts.
 */
export async function storeReplyToken(reply: AuthReply | null): Promise<void> {
  const token = reply?.token;
  if (!isWellFormedAuthToken(token)) throw new Error(SIGN_IN_FAILED);
  await storeAuthToken(token);
}

const wait = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Polls the exchange until the browser part is done. `stillWanted` turns false
 * when the form closes or a newer attempt starts; the poll then ends quietly
 * (resolves false) without storing anything.
 */
export async function pollGoogleExchange(
  transaction: string,
  verifier: string,
  stillWanted: () => boolean,
): Promise<boolean> {
  const deadline = Date.now() + GOOGLE_POLL_LIMIT_MS;
  while (Date.now() < deadline) {
    await wait(GOOGLE_POLL_INTERVAL_MS);
    if (!stillWanted()) return false;
    const reply = await postAuth("google/exchange", { transaction, verifier });
    if (!stillWanted()) return false;
    if (reply === null) continue;
    await storeReplyToken(reply);
    return true;
  }
  throw new Error(SIGN_IN_EXPIRED);
}
