import { createHash, randomBytes, randomInt, timingSafeEqual } from "node:crypto";
import type { IncomingMessage } from "node:http";
import type { ServiceModule } from "../../services.js";
import { ApiError, ErrorCode, badRequest, notFound } from "../../http/errors.js";
import { readRawBody } from "../../http/body.js";
import { sendJson } from "../../http/reply.js";
import { serviceBaseUrl } from "../../http/baseUrl.js";
import { createUser, getUser, type UserRow } from "../../auth/users.js";
import type { Db } from "../../db/index.js";
import { loadAuthSettings, type AuthSettings } from "./settings.js";
import { applyInviter, isReferralCode } from "../referral.js";
import { consentPage, donePage, framePage, sendHtml } from "./pages.js";

const URL_SAFE_43 = /^[A-Za-z0-9_-]{43}$/;
const EMAIL_FORM = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** A frame proof outlives the client's own 280 s by a margin for the send round trip. */
const CAPTCHA_PROOF_TTL_SECONDS = 300;
const GOOGLE_TTL_SECONDS = 600;

const rateLimited = () => new ApiError(429, ErrorCode.RateLimited, "Too many requests. Please try again later.");
const invalidCode = () => badRequest("The code is wrong or has expired. Request a new one.");

export function challengeOf(verifier: string): string {
  return createHash("sha256").update(verifier, "utf8").digest("base64url");
}

function sameText(a: string, b: string): boolean {
  const left = Buffer.from(a);
  const right = Buffer.from(b);
  return left.length === right.length && timingSafeEqual(left, right);
}

/** Counts events per key inside a sliding window. */
class WindowCounter {
  private readonly hits = new Map<string, number[]>();
  constructor(private readonly windowSeconds: number) {}

  count(key: string, now: number): number {
    const kept = (this.hits.get(key) ?? []).filter((t) => t > now - this.windowSeconds);
    if (kept.length === 0) this.hits.delete(key);
    else this.hits.set(key, kept);
    return kept.length;
  }

  add(key: string, now: number): void {
    this.count(key, now);
    this.hits.set(key, [...(this.hits.get(key) ?? []), now]);
  }

  last(key: string): number | undefined {
    return this.hits.get(key)?.at(-1);
  }

  clear(): void {
    this.hits.clear();
  }
}

interface PendingCode {
  digest: string;
  expiresAt: number;
  failures: number;
}

interface CaptchaProof {
  challenge: string;
  expiresAt: number;
}

interface GoogleTransaction {
  challenge: string;
  returnUrl: string | null;
  expiresAt: number;
  state: "pending" | "granted" | "cancelled";
  email: string | null;
  inviter: string;
}

function clientKey(req: IncomingMessage): string {
  return req.socket.remoteAddress ?? "unknown";
}

function readEmail(raw: unknown): string {
  if (typeof raw !== "string") throw badRequest("email is required");
  const email = raw.trim().toLowerCase();
  if (email.length > 254 || !EMAIL_FORM.test(email)) throw badRequest("Enter a valid email address.");
  return email;
}

function readUrlSafe43(raw: unknown, name: string): string {
  if (typeof raw !== "string" || !URL_SAFE_43.test(raw)) throw badRequest(`${name} is invalid`);
  return raw;
}

/** An inviter that is not a code's form is dropped, not refused: it must never block a sign-in. */
function readInviter(raw: unknown): string {
  if (raw === undefined || raw === null) return "";
  if (typeof raw !== "string" || raw.length > 64) throw badRequest("inviter is invalid");
  const code = raw.trim();
  return isReferralCode(code) ? code : "";
}

/** The account of this address; a new one is credited to its inviter, if any. */
function findOrCreateUser(db: Db, email: string, now: number, points: number, inviter: string): UserRow {
  const existing = db.prepare("SELECT * FROM users WHERE email = ?").get(email) as UserRow | undefined;
  if (existing) return existing;
  return db.transaction(() => {
    const created = createUser(db, { email }, now, points);
    if (inviter === "" || !applyInviter(db, created.id, inviter)) return created;
    return getUser(db, created.id)!;
  })();
}

async function readForm(req: IncomingMessage): Promise<URLSearchParams> {
  const type = (req.headers["content-type"] ?? "").split(";")[0]!.trim().toLowerCase();
  if (type !== "application/x-www-form-urlencoded") throw badRequest("Expected a form");
  return new URLSearchParams((await readRawBody(req, 16 * 1024)).toString("utf8"));
}

async function verifyVendorToken(secret: string, token: string, remoteip: string): Promise<boolean> {
  try {
    const reply = await fetch("https://challenges.cloudflare.com/turnstile/v0/siteverify", {
      method: "POST",
      body: new URLSearchParams({ secret, response: token, remoteip }),
      signal: AbortSignal.timeout(10_000),
    });
    const body = (await reply.json()) as { success?: unknown };
    return reply.ok && body.success === true;
  } catch {
    return false;
  }
}

export function createAuthModule(settings: AuthSettings): ServiceModule {
  return {
    name: "auth",
    register({ router, services }) {
      const { db, clock, tokens, config } = services;
      const { limits } = settings;
      const codes = new Map<string, PendingCode>();
      const proofs = new Map<string, CaptchaProof>();
      const google = new Map<string, GoogleTransaction>();
      const sendsByAddress = new WindowCounter(3600);
      const sendsByClient = new WindowCounter(3600);
      const verifiesByClient = new WindowCounter(3600);
      const captchaOn = settings.captcha !== "off";

      const codeDigest = (email: string, code: string) => createHash("sha256").update(`${email}\n${code}`).digest("hex");

      /** The web return address must lead back to one of our own front ends. */
      function readReturnUrl(raw: unknown): string | null {
        if (raw === undefined || raw === null || raw === "") return null;
        if (typeof raw !== "string") throw badRequest("return_url is invalid");
        let url: URL;
        try {
          url = new URL(raw);
        } catch {
          throw badRequest("return_url is invalid");
        }
        if (!/^https?:$/.test(url.protocol) || !config.allowedOrigins.includes(url.origin) || url.pathname !== "/home") {
          throw badRequest("return_url is not allowed");
        }
        return `${url.origin}/home`;
      }

      async function checkCaptcha(body: Record<string, unknown>, req: IncomingMessage): Promise<void> {
        if (!captchaOn) return;
        const now = clock.nowSeconds();
        const refused = () => new ApiError(403, 1216, "Sign-in verification failed. Please retry.");
        if (typeof body.turnstile_transaction === "string" || typeof body.turnstile_verifier === "string") {
          const transaction = body.turnstile_transaction;
          const verifier = body.turnstile_verifier;
          if (typeof transaction !== "string" || typeof verifier !== "string") throw refused();
          const proof = proofs.get(transaction);
          // One use only, whether it matches or not: a guessed verifier cannot be retried.
          proofs.delete(transaction);
          if (!proof || proof.expiresAt <= now || !sameText(proof.challenge, challengeOf(verifier))) throw refused();
          return;
        }
        if (typeof body.turnstile_token === "string" && body.turnstile_token !== "" && settings.turnstileSecret) {
          if (await verifyVendorToken(settings.turnstileSecret, body.turnstile_token, clientKey(req))) return;
        }
        throw refused();
      }

      router.publicGet("/auth/methods", () => ({ turnstile: captchaOn }));

      router.publicPost("/auth/email/send", async (ctx) => {
        const body = await ctx.body();
        const email = readEmail(body.raw("email"));
        const client = clientKey(ctx.req);
        const now = clock.nowSeconds();
        const last = sendsByAddress.last(email);
        if (
          (last !== undefined && now - last < limits.resendIntervalSeconds) ||
          sendsByAddress.count(email, now) >= limits.sendsPerAddressPerHour ||
          sendsByClient.count(client, now) >= limits.sendsPerClientPerHour
        ) {
          throw rateLimited();
        }
        await checkCaptcha(
          {
            turnstile_token: body.raw("turnstile_token"),
            turnstile_transaction: body.raw("turnstile_transaction"),
            turnstile_verifier: body.raw("turnstile_verifier"),
          },
          ctx.req,
        );
        sendsByAddress.add(email, now);
        sendsByClient.add(client, now);
        const code = settings.fixedCode ?? String(randomInt(0, 1_000_000)).padStart(6, "0");
        codes.set(email, { digest: codeDigest(email, code), expiresAt: now + limits.codeTtlSeconds, failures: 0 });
        settings.deliverCode(email, code);
        return {};
      });

      router.publicPost("/auth/email/verify", async (ctx) => {
        const body = await ctx.body();
        const email = readEmail(body.raw("email"));
        const code = body.string("code", { trim: true });
        const inviter = readInviter(body.raw("inviter"));
        const client = clientKey(ctx.req);
        const now = clock.nowSeconds();
        if (verifiesByClient.count(client, now) >= limits.verifiesPerClientPerHour) throw rateLimited();
        verifiesByClient.add(client, now);

        const pending = codes.get(email);
        if (!pending || pending.expiresAt <= now) {
          codes.delete(email);
          throw invalidCode();
        }
        if (!sameText(pending.digest, codeDigest(email, code))) {
          pending.failures += 1;
          // Guessing is bounded per code; a new code has to be sent after too many misses.
          if (pending.failures >= limits.verifyAttemptsPerCode) codes.delete(email);
          throw invalidCode();
        }
        codes.delete(email);
        const user = findOrCreateUser(db, email, now, config.newUserPoints, inviter);
        return { token: tokens.issue(user.id) };
      });

      router.publicPost("/auth/google/start", async (ctx) => {
        const body = await ctx.body();
        const challenge = readUrlSafe43(body.raw("challenge"), "challenge");
        const inviter = readInviter(body.raw("inviter"));
        const returnUrl = readReturnUrl(body.raw("return_url"));
        const transaction = randomBytes(32).toString("base64url");
        google.set(transaction, {
          challenge,
          returnUrl,
          expiresAt: clock.nowSeconds() + GOOGLE_TTL_SECONDS,
          state: "pending",
          email: null,
          inviter,
        });
        const url = `${serviceBaseUrl(ctx.req, config)}/auth/google/open?transaction=${transaction}`;
        return { url, transaction };
      });

      const liveTransaction = (id: string | null): GoogleTransaction | undefined => {
        const entry = id === null ? undefined : google.get(id);
        if (entry && entry.expiresAt <= clock.nowSeconds()) {
          google.delete(id!);
          return undefined;
        }
        return entry;
      };

      // The local stand-in for Google's consent screen: the user names the account to sign in as.
      router.publicGet("/auth/google/open", ({ res, query }) => {
        const transaction = query.optionalString("transaction") ?? null;
        const entry = liveTransaction(transaction);
        if (!entry || entry.state !== "pending") {
          sendHtml(res, 410, donePage("This sign-in link has expired. Start again in Brevanto."));
          return;
        }
        sendHtml(res, 200, consentPage(transaction!));
      });

      router.publicPost("/auth/google/consent", async ({ req, res }) => {
        const form = await readForm(req);
        const transaction = form.get("transaction");
        const entry = liveTransaction(transaction);
        if (!entry || entry.state !== "pending") {
          sendHtml(res, 410, donePage("This sign-in link has expired. Start again in Brevanto."));
          return;
        }
        if (form.get("decision") === "allow") {
          entry.email = readEmail(form.get("email"));
          entry.state = "granted";
        } else {
          entry.state = "cancelled";
        }
        if (entry.returnUrl) {
          const back = new URL(entry.returnUrl);
          back.searchParams.set("google_transaction", transaction!);
          if (entry.state === "cancelled") back.searchParams.set("google_error", "cancelled");
          res.writeHead(303, { Location: back.toString(), "Cache-Control": "no-store" });
          res.end();
          return;
        }
        const done = entry.state === "granted" ? "You are signed in. Return to Brevanto." : "Sign-in was cancelled. You can close this window.";
        sendHtml(res, 200, donePage(done));
      });

      router.publicPost("/auth/google/exchange", async (ctx) => {
        const body = await ctx.body();
        const transaction = readUrlSafe43(body.raw("transaction"), "transaction");
        const verifier = readUrlSafe43(body.raw("verifier"), "verifier");
        const entry = liveTransaction(transaction);
        if (!entry) throw new ApiError(410, 1215, "Sign-in expired. Please try again.");
        if (!sameText(entry.challenge, challengeOf(verifier))) throw badRequest("Invalid sign-in request.");
        if (entry.state === "pending") {
          sendJson(ctx.res, 202, { code: 0, message: "pending" });
          return;
        }
        google.delete(transaction);
        if (entry.state === "cancelled") throw badRequest("Google sign-in was cancelled.");
        const user = findOrCreateUser(db, entry.email!, clock.nowSeconds(), config.newUserPoints, entry.inviter);
        return { token: tokens.issue(user.id) };
      });

      router.publicGet("/auth/turnstile/frame", ({ res }) => {
        if (!captchaOn) throw notFound("Not found");
        sendHtml(res, 200, framePage(settings.captcha === "interactive"), { scripts: true });
      });

      // What the stand-in check hands the frame: a transaction bound to the page's challenge.
      router.publicPost("/auth/turnstile/solve", async (ctx) => {
        if (!captchaOn) throw notFound("Not found");
        const challenge = readUrlSafe43((await ctx.body()).raw("challenge"), "challenge");
        const transaction = randomBytes(32).toString("base64url");
        proofs.set(transaction, { challenge, expiresAt: clock.nowSeconds() + CAPTCHA_PROOF_TTL_SECONDS });
        return { transaction, expires_in: CAPTCHA_PROOF_TTL_SECONDS };
      });

      // Signing out must always succeed for a token the service already dropped.
      router.publicPost("/auth/logout", ({ req }) => {
        const token = req.headers["jwt-token"];
        if (typeof token === "string" && token !== "") tokens.revoke(token);
        return {};
      });

      if (config.testMode) {
        router.publicPost("/__test/auth/reset_limits", () => {
          for (const counter of [sendsByAddress, sendsByClient, verifiesByClient]) counter.clear();
          codes.clear();
          return {};
        });
      }
    },
  };
}

export const authModule: ServiceModule = createAuthModule(loadAuthSettings(process.env));
