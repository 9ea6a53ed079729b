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
import { ExpiringStore, RateLimiter } from "./limits.js";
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

interface PendingCode {
  digest: string;
  expiresAt: number;
  failures: number;
}

interface CaptchaProof {
  challenge: string;
}

interface GoogleTransaction {
  challenge: string;
  returnUrl: string | null;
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
      // Every code of an address still valid, newest last.
      const codes = new ExpiringStore<PendingCode[]>(limits.pendingCapacity);
      const proofs = new ExpiringStore<CaptchaProof>(limits.pendingCapacity);
      const google = new ExpiringStore<GoogleTransaction>(limits.pendingCapacity);
      const resendBlocked = new ExpiringStore<true>(limits.pendingCapacity);
      const sendsByClient = new RateLimiter(limits.sendsPerClient, limits.pendingCapacity);
      const verifiesByClient = new RateLimiter(limits.verifiesPerClient, limits.pendingCapacity);
      const startsByClient = new RateLimiter(limits.startsPerClient, limits.pendingCapacity);
      const limited = (limiter: RateLimiter, req: IncomingMessage) => {
        if (!limiter.take(clientKey(req), clock.nowSeconds())) throw rateLimited();
      };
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
          const proof = proofs.get(transaction, now);
          // One use only, whether it matches or not: a guessed verifier cannot be retried.
          proofs.delete(transaction);
          if (!proof || !sameText(proof.challenge, challengeOf(verifier))) throw refused();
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
        // Codes to one address are only spaced: a cap per address would let anyone lock its owner out.
        if (resendBlocked.get(email, now)) throw rateLimited();
        if (!sendsByClient.take(client, now)) throw rateLimited();
        await checkCaptcha(
          {
            turnstile_token: body.raw("turnstile_token"),
            turnstile_transaction: body.raw("turnstile_transaction"),
            turnstile_verifier: body.raw("turnstile_verifier"),
          },
          ctx.req,
        );
        resendBlocked.set(email, true, now + limits.resendIntervalSeconds, now);
        const code = settings.fixedCode ?? String(randomInt(0, 1_000_000)).padStart(6, "0");
        const expiresAt = now + limits.codeTtlSeconds;
        // A later send leaves earlier codes valid, so a stranger asking for codes cannot void the one the owner holds.
        const live = (codes.get(email, now) ?? []).filter((c) => c.expiresAt > now);
        live.push({ digest: codeDigest(email, code), expiresAt, failures: 0 });
        codes.set(email, live.slice(-limits.liveCodesPerAddress), expiresAt, now);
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
        if (!verifiesByClient.take(client, now)) throw rateLimited();

        const live = (codes.get(email, now) ?? []).filter((c) => c.expiresAt > now);
        const digest = codeDigest(email, code);
        const match = live.find((c) => sameText(c.digest, digest));
        if (!match) {
          // A miss was checked against every live code, so it counts against each; guessing is
          // bounded per code, and a freshly sent code starts with its full allowance.
          for (const c of live) c.failures += 1;
          const left = live.filter((c) => c.failures < limits.verifyAttemptsPerCode);
          if (left.length === 0) codes.delete(email);
          else codes.set(email, left, Math.max(...left.map((c) => c.expiresAt)), now);
          throw invalidCode();
        }
        codes.delete(email);
        const user = findOrCreateUser(db, email, now, config.newUserPoints, inviter);
        return { token: tokens.issue(user.id) };
      });

      router.publicPost("/auth/google/start", async (ctx) => {
        limited(startsByClient, ctx.req);
        const body = await ctx.body();
        const challenge = readUrlSafe43(body.raw("challenge"), "challenge");
        const inviter = readInviter(body.raw("inviter"));
        const returnUrl = readReturnUrl(body.raw("return_url"));
        const transaction = randomBytes(32).toString("base64url");
        const now = clock.nowSeconds();
        google.set(transaction, { challenge, returnUrl, state: "pending", email: null, inviter }, now + GOOGLE_TTL_SECONDS, now);
        const url = `${serviceBaseUrl(ctx.req, config)}/auth/google/open?transaction=${transaction}`;
        return { url, transaction };
      });

      const liveTransaction = (id: string | null): GoogleTransaction | undefined =>
        id === null ? undefined : google.get(id, clock.nowSeconds());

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
        limited(startsByClient, ctx.req);
        const challenge = readUrlSafe43((await ctx.body()).raw("challenge"), "challenge");
        const transaction = randomBytes(32).toString("base64url");
        const now = clock.nowSeconds();
        proofs.set(transaction, { challenge }, now + CAPTCHA_PROOF_TTL_SECONDS, now);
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
          for (const limiter of [sendsByClient, verifiesByClient, startsByClient]) limiter.clear();
          for (const store of [codes, resendBlocked]) store.clear();
          return {};
        });
      }
    },
  };
}

export const authModule: ServiceModule = createAuthModule(loadAuthSettings(process.env));
