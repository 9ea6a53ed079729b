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

export interface AuthLimits {
  /** Seconds a sent code stays valid. */
  codeTtlSeconds: number;
  /** Seconds between two codes to the same address. */
  resendIntervalSeconds: number;
  /** Codes per address, and per client address, within one hour. */
  sendsPerAddressPerHour: number;
  sendsPerClientPerHour: number;
  /** Wrong codes after which the current code is void. */
  verifyAttemptsPerCode: number;
  /** Verify calls per client address within one hour. */
  verifiesPerClientPerHour: number;
}

export const DEFAULT_AUTH_LIMITS: AuthLimits = {
  codeTtlSeconds: 600,
  resendIntervalSeconds: 60,
  sendsPerAddressPerHour: 5,
  sendsPerClientPerHour: 30,
  verifyAttemptsPerCode: 5,
  verifiesPerClientPerHour: 60,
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
