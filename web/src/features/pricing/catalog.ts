/**
 * The pricing catalogue built into the front end, and the plan tables derived from it once at load.
 * The substitute service reads the same file, so a tier or a price is changed in one place only.
 */
import catalogDocument from "./pricing.json";

export type PlanType = "time" | "membership";

export interface PricingPlan {
  /** The product id sent to checkout. */
  id: string;
  type: PlanType;
  amount_cents: number;
  /** Credit packs only. */
  credits?: number;
  /** Pro passes only. */
  hours?: number;
}

export interface ResumeLimits {
  max_count: number;
  max_experience_count: number;
  single_project_max_chars: number;
}

export interface HotwordLimits {
  max_groups: number;
  max_words_per_group: number;
}

export interface KnowledgeLimits {
  max_groups: number;
  max_items_per_group: number;
  max_chars_per_item: number;
}

/**
 * One member tier, as the catalogue lists it and as the service sends it. Every field is optional
 * on the wire: a service reply is read defensively and each consumer states its own fallback.
 */
export interface GrowthTier {
  id: string;
  level: number;
  code: string;
  name: string;
  full_name: string;
  min_amount_cents: number;
  amount_label: string;
  material_package: string;
  counseling: string;
  exclusive_benefit: string;
  commission_benefit: string;
  commission_rate_percent: number;
  friend_point_reward: number;
  resume: ResumeLimits;
  hotword: HotwordLimits;
  knowledge: KnowledgeLimits;
  monthly_experience_cards: number;
  experience_card_points: number;
}

export interface PricingCatalog {
  currency: "usd";
  plans: readonly PricingPlan[];
  growth_tiers: readonly GrowthTier[];
}

export interface PlanEntry {
  /** Dollars. */
  readonly price: number;
  /** Minutes of balance (credit packs) or of Pro time (passes). */
  readonly duration: number;
}

export type PlanTable<Id extends string> = Readonly<Record<Id, PlanEntry>>;

export const PRICING_CATALOG = catalogDocument as PricingCatalog;

/** The tier list for guests and for whenever the service sends none; its first row is the tier-1 fallback. */
export const STATIC_GROWTH_TIERS: readonly GrowthTier[] = PRICING_CATALOG.growth_tiers;

export const POINT_PLAN_IDS = ["mini", "classic", "max", "pro"] as const;
export const MEMBERSHIP_PLAN_IDS = ["halfday", "daily", "weekly", "monthly"] as const;

export type PointPlanId = (typeof POINT_PLAN_IDS)[number];
export type MembershipPlanId = (typeof MEMBERSHIP_PLAN_IDS)[number];

/**
 * The catalogue's plans of one type, in catalogue order, keyed by id. Throws when those plans are
 * not exactly the expected ids in that order: the charge page's cards and texts are keyed by them.
 */
export function buildPlanTable<Id extends string>(
  ids: readonly Id[],
  type: PlanType,
  duration: (plan: PricingPlan) => number,
  catalog: Pick<PricingCatalog, "plans"> = PRICING_CATALOG,
): PlanTable<Id> {
  const plans = catalog.plans.filter((plan) => plan.type === type);
  if (plans.length !== ids.length || plans.some((plan, i) => plan.id !== ids[i])) {
    throw new Error(["pricing.json", type, "plans must be", ids.join(", ")].join(" "));
  }
  const table = {} as Record<Id, PlanEntry>;
  plans.forEach((plan, i) => {
    table[ids[i]!] = Object.freeze({ price: plan.amount_cents / 100, duration: duration(plan) });
  });
  return Object.freeze(table);
}

export const POINT_PLANS: PlanTable<PointPlanId> = buildPlanTable(POINT_PLAN_IDS, "time", (plan) => plan.credits ?? 0);
export const MEMBERSHIP_PLANS: PlanTable<MembershipPlanId> = buildPlanTable(
  MEMBERSHIP_PLAN_IDS,
  "membership",
  (plan) => (plan.hours ?? 0) * 60,
);

const isWholeNumber = (value: unknown, min = 0): value is number =>
  typeof value === "number" && Number.isInteger(value) && value >= min;

/**
 * Every rule the screens rely on, as a list of problems (empty when the catalogue is sound).
 * A broken catalogue stops the front end at load (the plan tables) or quietly mislabels tiers,
 * so the shipped file is checked by a unit test rather than discovered by a user.
 */
export function checkPricingCatalog(catalog: unknown): string[] {
  const problems: string[] = [];
  const doc = (catalog ?? {}) as Partial<Record<keyof PricingCatalog, unknown>>;
  if (doc.currency !== "usd") problems.push(`currency must be "usd"`);

  const plans = Array.isArray(doc.plans) ? (doc.plans as PricingPlan[]) : [];
  if (!Array.isArray(doc.plans)) problems.push("plans must be a list");
  for (const [ids, type] of [
    [POINT_PLAN_IDS, "time"],
    [MEMBERSHIP_PLAN_IDS, "membership"],
  ] as const) {
    try {
      buildPlanTable(ids, type, () => 0, { plans });
    } catch (error) {
      problems.push((error as Error).message);
    }
  }
  for (const plan of plans) {
    if (!isWholeNumber(plan.amount_cents, 1)) problems.push(`plan ${plan.id}: amount_cents must be a positive whole number`);
    const unit = plan.type === "time" ? "credits" : "hours";
    if (!isWholeNumber(plan[unit], 1)) problems.push(`plan ${plan.id}: ${unit} must be a positive whole number`);
  }

  const tiers = Array.isArray(doc.growth_tiers) ? (doc.growth_tiers as GrowthTier[]) : [];
  if (tiers.length === 0) problems.push("growth_tiers must be a non-empty list");
  tiers.forEach((tier, i) => {
    const at = `tier ${tier.id ?? i}`;
    if (tier.level !== i + 1) problems.push(`${at}: level must be ${i + 1}`);
    if (tier.code !== `L${tier.level}`) problems.push(`${at}: code must be L${tier.level}`);
    if (tier.full_name !== `${tier.code} ${tier.name}`) problems.push(`${at}: full_name must be code and name`);
    if (!isWholeNumber(tier.min_amount_cents)) problems.push(`${at}: min_amount_cents must be a whole number`);
    if (i === 0 && tier.min_amount_cents !== 0) problems.push(`${at}: the first tier must start at 0`);
    const previous = tiers[i - 1];
    if (previous && !(tier.min_amount_cents > previous.min_amount_cents)) {
      problems.push(`${at}: min_amount_cents must rise from tier to tier`);
    }
    if (!isWholeNumber(tier.commission_rate_percent) || tier.commission_rate_percent > 100) {
      problems.push(`${at}: commission_rate_percent must be 0 to 100`);
    } else if (!tier.commission_benefit?.includes(`${tier.commission_rate_percent}%`)) {
      problems.push(`${at}: commission_benefit must state ${tier.commission_rate_percent}%`);
    }
    for (const path of LIMIT_PATHS) {
      const value = readPath(tier, path);
      if (!isWholeNumber(value, 1)) problems.push(`${at}: ${path} must be a positive whole number`);
      // A higher tier that takes capacity away would lock a user out of what they already saved.
      const before = previous ? readPath(previous, path) : undefined;
      if (typeof before === "number" && typeof value === "number" && value < before) {
        problems.push(`${at}: ${path} must not be below the tier before`);
      }
    }
  });
  return problems;
}

const LIMIT_PATHS = [
  "resume.max_count",
  "resume.max_experience_count",
  "resume.single_project_max_chars",
  "hotword.max_groups",
  "hotword.max_words_per_group",
  "knowledge.max_groups",
  "knowledge.max_items_per_group",
  "knowledge.max_chars_per_item",
] as const;

function readPath(tier: GrowthTier, path: string): unknown {
  return path.split(".").reduce<unknown>((node, key) => (node as Record<string, unknown> | undefined)?.[key], tier);
}
