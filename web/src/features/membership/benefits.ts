/**
 * What each member tier unlocks, as the membership page and the charge page's plan preview show
 * it. The tool levels here are for display; the live session gates its tools with its own table.
 * These texts are fixed English by design, the same in both interface languages.
 */
import {
  BookOpen,
  Brain,
  Calculator,
  Camera,
  Eye,
  FileSearch,
  FileText,
  FlaskConical,
  Gift,
  Globe,
  Handshake,
  Headphones,
  Images,
  Library,
  LifeBuoy,
  MonitorCog,
  MonitorSmartphone,
  Package,
  ScanSearch,
  ShieldCheck,
  SquareTerminal,
  Target,
  UserRound,
  Volume2,
  Zap,
  type LucideIcon,
} from "lucide-react";
import { formatUsdCents, type GrowthTier } from "@/features/pricing";

export type BenefitTone = "slate" | "cyan" | "amber" | "blue" | "violet" | "rose" | "indigo";

export interface BenefitItem {
  key: string;
  icon: LucideIcon;
  label: string;
  value: string;
  description: string;
  /** The lowest level that has it; absent means every tier. */
  unlockLevel?: number;
  tone?: BenefitTone;
}

/** The tier fields these functions read; a service reply may leave any of them out. */
export type BenefitTier = Partial<GrowthTier>;

const MEMBER_FEATURES: readonly BenefitItem[] = Object.freeze([
  { key: "encrypted-privacy", icon: ShieldCheck, label: "Privacy controls", value: "Desktop visibility controls", description: "Use window transparency, taskbar visibility and supported screen-sharing controls.", unlockLevel: 1, tone: "slate" },
  { key: "multi-image", icon: Images, label: "Multiple images", value: "Analyze screenshots together", description: "Combine related screenshots to keep long questions and diagrams in context.", unlockLevel: 1, tone: "cyan" },
  { key: "calculator", icon: Calculator, label: "Calculator", value: "Support numerical reasoning", description: "Work through calculation steps in quantitative and technical practice questions.", unlockLevel: 1, tone: "amber" },
  { key: "cross-platform-sync", icon: MonitorSmartphone, label: "Device sync", value: "View across your devices", description: "Keep preparation content available across supported devices.", unlockLevel: 1, tone: "blue" },
  { key: "fast-response", icon: Zap, label: "Fast response", value: "A faster response mode", description: "Select the fast response mode where the configured model supports it.", unlockLevel: 2, tone: "amber" },
  { key: "web-search", icon: Globe, label: "Web search", value: "Find current information", description: "Search company and industry information when the provider capability is enabled.", unlockLevel: 2, tone: "blue" },
  { key: "deep-think", icon: Brain, label: "Deep thinking", value: "Explore complex questions", description: "Break down complex questions and multi-step reasoning before composing an answer.", unlockLevel: 2, tone: "violet" },
  { key: "code-interpreter", icon: SquareTerminal, label: "Code verification", value: "Run code in a sandbox", description: "Verify code with the configured code execution capability and deep thinking.", unlockLevel: 3, tone: "slate" },
  { key: "tts-playback", icon: Volume2, label: "Answer audio", value: "Listen to answers", description: "Play generated answers aloud during preparation.", unlockLevel: 3, tone: "rose" },
  { key: "auto-screenshot", icon: Camera, label: "Automatic screenshots", value: "Capture desktop questions", description: "Capture screen content automatically on supported desktop clients.", unlockLevel: 3, tone: "blue" },
  { key: "image-enhance", icon: ScanSearch, label: "Image enhancement", value: "Inspect image details", description: "Rotate, enlarge and annotate diagrams, tables and screenshots for analysis.", unlockLevel: 3, tone: "indigo" },
  { key: "eye-correction", icon: Eye, label: "Eye-contact tools", value: "Contact support", description: "Request access and compatibility information from support.", unlockLevel: 4, tone: "cyan" },
  { key: "anti-detection", icon: MonitorCog, label: "Custom desktop setup", value: "Contact support", description: "Ask support about compatibility with your desktop environment.", unlockLevel: 4, tone: "slate" },
  { key: "hidden-earphone", icon: Headphones, label: "Discreet headset", value: "Contact support", description: "Request headset availability and usage information from support.", unlockLevel: 4, tone: "rose" },
]);

/** The 14 enhanced tools, in display order. */
export function getMemberFeatures(): readonly BenefitItem[] {
  return MEMBER_FEATURES;
}

const level = (tier: BenefitTier | null | undefined) =>
  typeof tier?.level === "number" && Number.isFinite(tier.level) ? tier.level : 1;

/** Items without an unlock level belong to every tier. */
export function isUnlockedAt(item: Pick<BenefitItem, "unlockLevel">, tier: BenefitTier | null | undefined): boolean {
  return item.unlockLevel === undefined || level(tier) >= item.unlockLevel;
}

export function countUnlockedTools(tier: BenefitTier | null | undefined): number {
  return MEMBER_FEATURES.filter((item) => isUnlockedAt(item, tier)).length;
}

const CAPACITY_LABELS = ["Basic capacity", "Standard capacity", "Advanced capacity", "Expanded capacity", "Partner capacity"];

export function getCapacityLabel(tier: BenefitTier | null | undefined): string {
  const index = Math.min(CAPACITY_LABELS.length, Math.max(1, Math.floor(level(tier)))) - 1;
  return CAPACITY_LABELS[index]!;
}

const figure = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? String(value) : "-");

export function getCapacityRows(tier: BenefitTier | null | undefined): BenefitItem[] {
  const resume = tier?.resume;
  const knowledge = tier?.knowledge;
  const hotword = tier?.hotword;
  return [
    {
      key: "resume-capacity",
      icon: FileText,
      label: "Resumes",
      value: `${figure(resume?.max_count)} resumes, ${figure(resume?.max_experience_count)} entries per experience type, ${figure(resume?.single_project_max_chars)} characters per project`,
      description: "Keep resume materials for different roles and preserve detailed project descriptions.",
    },
    {
      key: "knowledge-capacity",
      icon: Library,
      label: "Knowledge libraries",
      value: `${figure(knowledge?.max_groups)} libraries, ${figure(knowledge?.max_items_per_group)} items each, ${figure(knowledge?.max_chars_per_item)} characters per item`,
      description: "Store project facts, practice questions and company notes for retrieval.",
    },
    {
      key: "hotword-capacity",
      icon: BookOpen,
      label: "Hotword libraries",
      value: `${figure(hotword?.max_groups)} libraries, ${figure(hotword?.max_words_per_group)} words each`,
      description: "Add names and technical vocabulary to support speech recognition.",
    },
  ];
}

export function getServiceRows(tier: BenefitTier | null | undefined): BenefitItem[] {
  return [
    { key: "material-package", icon: Package, label: "Resource pack", value: tier?.material_package ?? "-", description: "Access preparation materials, question collections and templates." },
    { key: "question-prediction", icon: Target, label: "Question preparation", value: "Focus on your target role", description: "Prepare common questions and project follow-ups before practice." },
    { key: "resume-diagnosis", icon: FileSearch, label: "Resume review", value: "Improve structure and clarity", description: "Review how your experience is presented against your target role." },
    { key: "counseling", icon: LifeBuoy, label: "Support", value: tier?.counseling ?? "-", description: "Get help with product setup and preparation workflows." },
    { key: "commission", icon: Gift, label: "Referral rewards", value: `${figure(tier?.commission_rate_percent)}% of the first purchase in USD, subject to review`, description: "Earn USD credits for eligible referrals, subject to review." },
    { key: "one-on-one-support", icon: UserRound, label: "One-to-one support", value: "Contact support", description: "Request support availability during your preparation period.", unlockLevel: 4 },
    { key: "priority-trial", icon: FlaskConical, label: "Early access", value: "Try upcoming features", description: "Eligible members can request access to new preparation features.", unlockLevel: 3 },
    { key: "partner", icon: Handshake, label: "Partner benefits", value: "Application required", description: "Apply for partner resources, dedicated support and reviewed commissions.", unlockLevel: 5 },
  ];
}

/** The threshold as shown: the first tier's own label, above it the amount and a plus. */
export function getTierAmountLabel(tier: BenefitTier | null | undefined): string {
  if (level(tier) === 1) return tier?.amount_label ?? formatUsdCents(0);
  return `${formatUsdCents(tier?.min_amount_cents ?? 0)}+`;
}

export type TierStatusLabel = "Current benefits" | "Recommended upgrade" | "Reached" | "Locked";

export function getTierStatusLabel(
  tier: BenefitTier,
  current: BenefitTier | null | undefined,
  next: BenefitTier | null | undefined,
): TierStatusLabel {
  const same = (other: BenefitTier | null | undefined) =>
    !!other && (tier === other || (tier.id !== undefined && tier.id === other.id));
  if (same(current)) return "Current benefits";
  if (same(next)) return "Recommended upgrade";
  if (level(tier) < level(current)) return "Reached";
  return "Locked";
}

/** The three chips of a tier card: tool count, capacity label and support. */
export function getTierChips(tier: BenefitTier): string[] {
  return [`${countUnlockedTools(tier)} enhanced tools`, getCapacityLabel(tier), tier.counseling ?? "-"];
}
