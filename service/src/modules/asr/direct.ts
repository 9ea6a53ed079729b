/**
 * Handing a recognition task to an outside provider: the service answers run-task with a
 * short-lived provider token ("direct-speech") and renews Azure tokens on "refresh-token".
 * Here the providers are stand-ins: tokens are only good for the fake ElevenLabs socket of
 * this service, and Azure tokens are never checked by anyone.
 */
import { randomBytes } from "node:crypto";
import type { Clock } from "../../clock.js";

export const AZURE_REGIONS = ["westus2", "westeurope", "northeurope", "swedencentral", "japaneast", "southeastasia"] as const;
export const DEFAULT_AZURE_REGION = "westus2";
export const DEFAULT_AZURE_TOKEN_SECONDS = 540;
export const ELEVENLABS_TOKEN_SECONDS = 900;

/** What a test asks the next run-task to be answered with. */
export interface DirectScript {
  /** "elevenlabs", "azure", or any other text to try a provider the client does not know. */
  provider: string;
  recordId: string | null;
  remaining: number;
  context?: string;
  keyterms?: string[];
  region?: string;
  expiresIn?: number;
  phrases?: string[];
  /** ElevenLabs only: the fake provider refuses the session with this message type. */
  providerError?: string;
}

export interface DirectGrant {
  token: string;
  provider: string;
  userId: number;
  recordId: string;
  languageCode: string;
  region: string | null;
  expiresIn: number;
  expiresAtMs: number;
  providerError: string | null;
}

/** The hand-over in force on one recognition socket. */
export interface DirectHandover {
  provider: string;
  region: string | null;
  expiresIn: number;
}

export class DirectSpeech {
  private readonly scripts: DirectScript[] = [];
  private readonly grants = new Map<string, DirectGrant>();

  constructor(private readonly clock: Clock) {}

  addScript(script: DirectScript): number {
    this.scripts.push(script);
    return this.scripts.length;
  }

  /** The script the next run-task of this record takes, if any. */
  takeScript(recordId: string): DirectScript | undefined {
    const index = this.scripts.findIndex((s) => s.recordId === null || s.recordId === recordId);
    if (index < 0) return undefined;
    const script = this.scripts[index]!;
    script.remaining -= 1;
    if (script.remaining <= 0) this.scripts.splice(index, 1);
    return script;
  }

  /** The `direct` object of a "direct-speech" event, with a fresh token. */
  handOver(
    script: DirectScript,
    task: { userId: number; recordId: string; languageCode: string; azureRegion: unknown },
  ): { direct: Record<string, unknown>; handover: DirectHandover } {
    const azure = script.provider === "azure";
    const region = azure ? (script.region ?? clientRegion(task.azureRegion)) : null;
    const expiresIn = azure ? (script.expiresIn ?? DEFAULT_AZURE_TOKEN_SECONDS) : ELEVENLABS_TOKEN_SECONDS;
    const token = this.issue({
      provider: script.provider,
      userId: task.userId,
      recordId: task.recordId,
      languageCode: task.languageCode,
      region,
      expiresIn,
      providerError: script.providerError ?? null,
    });
    const direct: Record<string, unknown> = { provider: script.provider, token, language: task.languageCode };
    if (azure) {
      Object.assign(direct, {
        region,
        segmentation_silence_ms: 800,
        phrases: script.phrases ?? [],
        phrase_weight: 1,
        expires_in: expiresIn,
      });
    } else {
      if (script.context !== undefined) direct.context = script.context;
      direct.keyterms = script.keyterms ?? [];
    }
    return { direct, handover: { provider: script.provider, region, expiresIn } };
  }

  /** The `direct` object of "speech-token-refreshed": a new token for the same provider and region. */
  refresh(handover: DirectHandover, task: { userId: number; recordId: string; languageCode: string }): Record<string, unknown> {
    const token = this.issue({ ...task, provider: handover.provider, region: handover.region, expiresIn: handover.expiresIn, providerError: null });
    return { provider: handover.provider, token, region: handover.region, expires_in: handover.expiresIn };
  }

  /** A provider connection spends its token; expired or unknown tokens are refused. */
  redeem(token: string | null, provider: string): DirectGrant | undefined {
    if (!token) return undefined;
    const grant = this.grants.get(token);
    if (!grant) return undefined;
    this.grants.delete(token);
    if (grant.provider !== provider || grant.expiresAtMs <= this.clock.nowMs()) return undefined;
    return grant;
  }

  reset(): void {
    this.scripts.length = 0;
    this.grants.clear();
  }

  private issue(grant: Omit<DirectGrant, "token" | "expiresAtMs">): string {
    const now = this.clock.nowMs();
    for (const [token, old] of this.grants) if (old.expiresAtMs <= now) this.grants.delete(token);
    const token = `dst_${randomBytes(24).toString("base64url")}`;
    this.grants.set(token, { ...grant, token, expiresAtMs: now + grant.expiresIn * 1000 });
    return token;
  }
}

function clientRegion(value: unknown): string {
  return typeof value === "string" && (AZURE_REGIONS as readonly string[]).includes(value) ? value : DEFAULT_AZURE_REGION;
}
