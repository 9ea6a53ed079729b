import { useEffect, useRef, useState, type FormEvent } from "react";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import { Label } from "@/components/ui/label";
import { getEndpointConfig } from "@/config/endpoints";
import { getCaptchaSiteKey } from "@/config/buildSettings";
import { getStoredReferralCode } from "@/features/referral";
import { openExternalUrl } from "@/platform/app";
import { isDesktopShell } from "@/platform/host";
import { randomBase64Url, sha256Base64Url } from "./crypto";
import { GOOGLE_CANCELLED, clearGoogleWebSignIn, saveGoogleWebSignIn } from "./googleWeb";
import { postAuth } from "./postAuth";
import { pollGoogleExchange, storeReplyToken } from "./signInFlow";
import { SignInVerification, VERIFICATION_RETRY, type VerificationState } from "./SignInVerification";

const RESEND_SECONDS = 60;

function messageOf(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}

function reloadPage() {
  window.location.reload();
}

function GoogleMark() {
  return (
    <svg viewBox="0 0 48 48" aria-hidden="true" className="h-4 w-4">
      <path fill="#EA4335" d="M24 9.5c3.5 0 6.6 1.2 9.1 3.6l6.8-6.8C35.8 2.4 30.3 0 24 0 14.6 0 6.6 5.4 2.7 13.3l7.9 6.2C12.5 13.6 17.8 9.5 24 9.5z" />
      <path fill="#4285F4" d="M46.1 24.5c0-1.6-.1-3.1-.4-4.5H24v9h12.4c-.5 2.9-2.2 5.3-4.6 7l7.4 5.7c4.3-4 6.9-9.9 6.9-17.2z" />
      <path fill="#FBBC05" d="M10.6 28.5c-.5-1.4-.8-2.9-.8-4.5s.3-3.1.8-4.5l-7.9-6.2C1 16.6 0 20.2 0 24s1 7.4 2.7 10.7l7.9-6.2z" />
      <path fill="#34A853" d="M24 48c6.5 0 11.9-2.1 15.9-5.8l-7.4-5.7c-2.1 1.4-4.8 2.3-8.5 2.3-6.2 0-11.5-4.1-13.4-9.8l-7.9 6.2C6.6 42.6 14.6 48 24 48z" />
    </svg>
  );
}

/** The sign-in panel: e-mail code with the bot check, or Google. */
export function SignInForm() {
  const [email, setEmail] = useState("");
  const [code, setCode] = useState("");
  const [codeSent, setCodeSent] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [status, setStatus] = useState<string | null>(null);
  const [countdown, setCountdown] = useState(0);
  const [check, setCheck] = useState<VerificationState>({ error: null, interactive: false });

  const containerRef = useRef<HTMLDivElement>(null);
  const verificationRef = useRef<SignInVerification | null>(null);
  const requestRef = useRef(0);
  const mountedRef = useRef(true);
  const sendingRef = useRef(false);
  const googleRef = useRef(false);

  useEffect(() => {
    mountedRef.current = true;
    const container = containerRef.current;
    if (container) {
      verificationRef.current = new SignInVerification(container, {
        api: getEndpointConfig().API_BASE_URL,
        siteKey: getCaptchaSiteKey() ?? "",
        desktop: isDesktopShell(),
        onState: (state) => {
          if (mountedRef.current) setCheck(state);
        },
      });
    }
    return () => {
      mountedRef.current = false;
      requestRef.current += 1;
      verificationRef.current?.dispose();
      verificationRef.current = null;
    };
  }, []);

  useEffect(() => {
    if (countdown <= 0) return;
    const timer = setTimeout(() => setCountdown((value) => value - 1), 1000);
    return () => clearTimeout(timer);
  }, [countdown]);

  // Back from the page cache (the user left for Google and pressed Back): drop the attempt.
  useEffect(() => {
    const onPageShow = (event: PageTransitionEvent) => {
      if (!event.persisted) return;
      requestRef.current += 1;
      sendingRef.current = false;
      googleRef.current = false;
      clearGoogleWebSignIn();
      setBusy(false);
      setError(GOOGLE_CANCELLED);
    };
    window.addEventListener("pageshow", onPageShow);
    return () => window.removeEventListener("pageshow", onPageShow);
  }, []);

  const begin = () => {
    const request = ++requestRef.current;
    setBusy(true);
    setError(null);
    return {
      current: () => mountedRef.current && requestRef.current === request,
      fail: (failure: unknown, fallback: string) => {
        if (mountedRef.current && requestRef.current === request) setError(messageOf(failure, fallback));
      },
      end: () => {
        if (mountedRef.current && requestRef.current === request) setBusy(false);
      },
    };
  };

  const sendCode = async () => {
    if (sendingRef.current || check.interactive || check.error !== null) return;
    sendingRef.current = true;
    const attempt = begin();
    try {
      const verification = verificationRef.current;
      if (!verification) throw new Error(VERIFICATION_RETRY);
      const proof = await verification.take();
      if (!attempt.current()) return;
      await postAuth("email/send", { email: email.trim(), ...proof });
      if (!attempt.current()) return;
      setCodeSent(true);
      setCountdown(RESEND_SECONDS);
      setStatus("Code sent. Check your email.");
    } catch (failure) {
      attempt.fail(failure, "Please try again.");
    } finally {
      if (attempt.current()) sendingRef.current = false;
      attempt.end();
    }
  };

  const verify = async () => {
    const attempt = begin();
    try {
      const reply = await postAuth("email/verify", { email: email.trim(), code: code.trim(), inviter: getStoredReferralCode() });
      if (!attempt.current()) return;
      await storeReplyToken(reply);
      reloadPage();
    } catch (failure) {
      attempt.fail(failure, "Please try again.");
    } finally {
      attempt.end();
    }
  };

  const continueWithGoogle = async () => {
    if (googleRef.current) return;
    googleRef.current = true;
    const attempt = begin();
    const desktop = isDesktopShell();
    try {
      const verifier = randomBase64Url();
      const challenge = await sha256Base64Url(verifier);
      const body: Record<string, unknown> = { challenge, inviter: getStoredReferralCode() };
      if (!desktop) body.return_url = `${window.location.origin}/home`;
      const reply = await postAuth("google/start", body);
      if (!attempt.current()) return;
      const url = typeof reply?.url === "string" ? reply.url : "";
      const transaction = typeof reply?.transaction === "string" ? reply.transaction : "";
      if (!desktop) {
        saveGoogleWebSignIn(transaction, verifier);
        window.location.assign(url);
        return;
      }
      await openExternalUrl(url);
      if (!attempt.current()) return;
      setStatus("Complete Google sign-in in your browser, then return here.");
      if (await pollGoogleExchange(transaction, verifier, attempt.current)) reloadPage();
    } catch (failure) {
      attempt.fail(failure, "Google sign-in failed.");
    } finally {
      googleRef.current = false;
      attempt.end();
    }
  };

  const cancel = () => {
    requestRef.current += 1;
    sendingRef.current = false;
    googleRef.current = false;
    verificationRef.current?.cancelPending();
    setBusy(false);
  };

  const changeEmail = () => {
    setCodeSent(false);
    setCode("");
    setStatus(null);
    setCountdown(0);
  };

  const retryCheck = () => {
    setError(null);
    verificationRef.current?.retry();
  };

  const onSubmit = (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    if (codeSent) void verify();
    else void sendCode();
  };

  const resendLabel = check.interactive
    ? "Verify above to resend"
    : countdown > 0
      ? `Resend in ${countdown}s`
      : "Resend code";

  return (
    <form onSubmit={onSubmit} className="flex flex-col gap-4 p-2" noValidate={false}>
      <div className="flex flex-col items-center gap-2">
        <img src="/logo.png" alt="Brevanto" className="h-10 w-10" />
        <h2 className="text-xl font-semibold">Welcome to Brevanto</h2>
      </div>
      <Button
        type="button"
        variant="outline"
        className="bg-white text-black hover:bg-gray-50"
        onClick={() => void continueWithGoogle()}
        disabled={busy}
      >
        <GoogleMark />
        Continue with Google
      </Button>
      <div className="text-center text-xs text-muted-foreground">or use your email</div>
      <div className="flex flex-col gap-1">
        <Label htmlFor="sign-in-email">Email address</Label>
        <Input
          id="sign-in-email"
          type="email"
          autoComplete="email"
          required
          maxLength={254}
          placeholder="you@example.com"
          value={email}
          disabled={codeSent}
          onChange={(event) => setEmail(event.target.value)}
        />
      </div>
      {codeSent && (
        <div className="flex flex-col gap-1">
          <Label htmlFor="sign-in-code">Verification code</Label>
          <Input
            id="sign-in-code"
            autoComplete="one-time-code"
            inputMode="numeric"
            pattern="\d{6}"
            maxLength={6}
            required
            placeholder="6-digit code"
            value={code}
            onChange={(event) => setCode(event.target.value)}
          />
        </div>
      )}
      {busy ? (
        <div className="flex flex-col gap-2">
          <Button type="submit" disabled>
            Please wait…
          </Button>
          <Button type="button" variant="ghost" onClick={cancel}>
            Cancel sign-in
          </Button>
        </div>
      ) : (
        <Button type="submit" disabled={!codeSent && (check.interactive || check.error !== null)}>
          {codeSent ? "Sign in" : check.interactive ? "Complete verification below" : "Send sign-in code"}
        </Button>
      )}
      {codeSent && (
        <div className="flex justify-between text-sm">
          <button
            type="button"
            className="text-primary disabled:text-muted-foreground"
            disabled={busy || countdown > 0 || check.interactive}
            onClick={() => void sendCode()}
          >
            {resendLabel}
          </button>
          <button type="button" className="text-primary" onClick={changeEmail} disabled={busy}>
            Change email
          </button>
        </div>
      )}
      <div ref={containerRef} hidden={check.error !== null} data-testid="sign-in-verification" />
      {check.error !== null && (
        <div role="alert" className="flex items-center justify-between text-sm text-destructive">
          <span>Verification failed.</span>
          <Button type="button" size="sm" variant="outline" onClick={retryCheck}>
            Retry
          </Button>
        </div>
      )}
      {status && !error && (
        <p className="text-sm text-muted-foreground" role="status">
          {status}
        </p>
      )}
      {error && error !== check.error && (
        <p role="alert" className="text-sm text-destructive">
          {error}
        </p>
      )}
    </form>
  );
}
