import { ApiError, ErrorCode } from "../http/errors.js";
import { loadGrowthTiers, memberStanding, type GrowthTier } from "../modules/memberGrowth.js";

/** Minimum member level of each paid tool; the calculator is free. Mirrors the page's table. */
export const TOOL_LEVELS = {
  fastResponse: 2,
  deepThink: 2,
  webSearch: 2,
  codeInterpreter: 3,
  imageProcess: 3,
} as const;

export type LeveledTool = keyof typeof TOOL_LEVELS;

const TOOL_NAMES: Record<LeveledTool, string> = {
  fastResponse: "Fast response",
  deepThink: "Deep thinking",
  webSearch: "Web Search",
  codeInterpreter: "Code verification",
  imageProcess: "Image Processing",
};

let tiers: GrowthTier[] | null = null;

/** The member level the user's cumulative purchases reach, as /user/member_growth reports it. */
export function memberLevel(user: { cumulative_amount_cents: number }): number {
  tiers ??= loadGrowthTiers();
  return memberStanding(tiers, user.cumulative_amount_cents).current_tier.level;
}

/**
 * Refuses the request when any requested tool needs a higher level than the user has. 402 like the
 * other payment refusals (401/403 would sign the client out); the message names tool and level.
 */
export function requireToolLevels(user: { cumulative_amount_cents: number }, requested: Partial<Record<LeveledTool, boolean>>): void {
  const level = memberLevel(user);
  for (const tool of Object.keys(TOOL_LEVELS) as LeveledTool[]) {
    if (!requested[tool]) continue;
    const needed = TOOL_LEVELS[tool];
    if (level < needed) {
      throw new ApiError(402, ErrorCode.MemberLevelRequired, `${TOOL_NAMES[tool]} requires L${needed} (your level: L${level})`);
    }
  }
}
