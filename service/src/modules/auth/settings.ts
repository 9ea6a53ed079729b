/**
 * Settings of the sign-in endpoints. There is no mail server and no captcha vendor on a development
 * machine, so codes go to the log and the captcha is a local stand-in that is off unless asked for.
 */

export type CaptchaMode = "off" | "auto" | "interactive";

export interface AuthSettings {
  /** "auto": the verification frame hands out a proof by itself; "interactive": only after a click. */
  captcha: CaptchaMode;
  /** Development only: every e-mail gets this code instead of a random one. */
  fixedCode: string | null;
  /** Secret for checking browser-widget tokens with the captcha vendor; without it such tokens are refused. */
  turnstileSecret: string | null;
  /** Where a sign-in code goes instead of an e-mail. */
  deliverCode(email: string, code: string): void;
  limits: AuthLimits;
}

export interface RateLimit {
  /** Calls allowed per client address within one window. */
  max: number;
  windowSeconds: number;
}

/**
 * Limits of the sign-in routes. Every limit keyed by something an outsider can name (an e-mail
 * address, a shared client address) is short, so it slows a flood without shutting the owner out.
 */
export interface AuthLimits {
  /** Seconds a sent code stays valid. */
  codeTtlSeconds: number;
  /** Seconds between two codes to the same address. */
  resendIntervalSeconds: number;
  /** Codes of one address that stay valid side by side; a later send does not void a code already on its way. */
  liveCodesPerAddress: number;
  /** Wrong codes after which a code is void. */
  verifyAttemptsPerCode: number;
  /** Per client address: codes sent, codes checked, and Google or captcha starts. */
  sendsPerClient: RateLimit;
  verifiesPerClient: RateLimit;
  startsPerClient: RateLimit;
  /** Most entries kept of each kind of unfinished sign-in (codes, captcha proofs, Google sign-ins, counters). */
  pendingCapacity: number;
}

export const DEFAULT_AUTH_LIMITS: AuthLimits = {
  codeTtlSeconds: 600,
  resendIntervalSeconds: 60,
  liveCodesPerAddress: 3,
  verifyAttemptsPerCode: 5,
  sendsPerClient: { max: 20, windowSeconds: 600 },
  verifiesPerClient: { max: 30, windowSeconds: 300 },
  startsPerClient: { max: 30, windowSeconds: 60 },
  pendingCapacity: 20_000,
};

const SIX_DIGITS = /^\d{6}$/;

function text(value: string | undefined): string | null {
  const trimmed = value?.trim() ?? "";
  return trimmed === "" ? null : trimmed;
}

export function logCodeDelivery(email: string, code: string): void {
  // The development stand-in for sending mail; a real deployment replaces this with a mailer.
  console.log(`[service] sign-in code for ${email}: ${code}`);
}

export function loadAuthSettings(env: NodeJS.ProcessEnv): AuthSettings {
  const captcha = (env.BREVANTO_CAPTCHA ?? "off").trim().toLowerCase();
  if (captcha !== "off" && captcha !== "auto" && captcha !== "interactive") {
    throw new Error('BREVANTO_CAPTCHA must be "off", "auto" or "interactive"');
  }
  const fixedCode = text(env.BREVANTO_DEV_EMAIL_CODE);
  if (fixedCode !== null && !SIX_DIGITS.test(fixedCode)) {
    throw new Error("BREVANTO_DEV_EMAIL_CODE must be six digits");
  }
  return {
    captcha,
    fixedCode,
    turnstileSecret: text(env.BREVANTO_TURNSTILE_SECRET),
    deliverCode: logCodeDelivery,
    limits: DEFAULT_AUTH_LIMITS,
  };
}
