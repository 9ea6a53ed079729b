import type { ReactElement } from "react";
import {
  Brain,
  Briefcase,
  Bug,
  Calculator,
  ClipboardList,
  Cpu,
  Factory,
  Handshake,
  Headphones,
  Lightbulb,
  Microscope,
  MonitorSmartphone,
  RadioTower,
  Scale,
  Server,
  TrendingUp,
  Users,
  Wrench,
  Zap,
  type LucideIcon,
} from "lucide-react";
import { mergeClassNames } from "@/lib/utils";

export interface JobCategoryStyle {
  icon: LucideIcon;
  /** A literal utility class, so the stylesheet keeps it. */
  colorClassName: string;
}

interface StyleRow extends JobCategoryStyle {
  substrings: readonly string[];
}

// Rows test Chinese category words, so most English positions fall to the default icon.
// Plain substring tests: "ai" also matches words such as "Email" or "Retail".
const ROWS: readonly StyleRow[] = [
  { substrings: ["前端", "移动"], icon: MonitorSmartphone, colorClassName: "text-blue-500" },
  { substrings: ["后端"], icon: Server, colorClassName: "text-green-500" },
  { substrings: ["测试"], icon: Bug, colorClassName: "text-purple-500" },
  { substrings: ["运维", "技术支持"], icon: Wrench, colorClassName: "text-orange-500" },
  { substrings: ["人工智能", "ai"], icon: Brain, colorClassName: "text-violet-500" },
  { substrings: ["电子", "硬件"], icon: Cpu, colorClassName: "text-cyan-500" },
  { substrings: ["电气", "自动化"], icon: Zap, colorClassName: "text-yellow-500" },
  { substrings: ["通信"], icon: RadioTower, colorClassName: "text-indigo-500" },
  { substrings: ["产品", "游戏策划"], icon: Lightbulb, colorClassName: "text-blue-600" },
  { substrings: ["运营"], icon: TrendingUp, colorClassName: "text-emerald-500" },
  { substrings: ["客服"], icon: Headphones, colorClassName: "text-sky-500" },
  { substrings: ["销售"], icon: Handshake, colorClassName: "text-rose-500" },
  { substrings: ["人力资源"], icon: Users, colorClassName: "text-amber-500" },
  { substrings: ["行政"], icon: ClipboardList, colorClassName: "text-muted-foreground" },
  { substrings: ["法"], icon: Scale, colorClassName: "text-red-500" },
  { substrings: ["财务", "会计", "审计"], icon: Calculator, colorClassName: "text-teal-500" },
  { substrings: ["机械", "制造", "生产"], icon: Factory, colorClassName: "text-muted-foreground" },
  { substrings: ["研发"], icon: Microscope, colorClassName: "text-fuchsia-500" },
];

const DEFAULT_STYLE: JobCategoryStyle = { icon: Briefcase, colorClassName: "text-muted-foreground" };

/** The first row with a matching substring decides; no match gives the default briefcase. */
export function matchJobCategoryStyle(text: string | null | undefined): JobCategoryStyle {
  const lower = (text ?? "").toLowerCase();
  const row = ROWS.find(({ substrings }) => substrings.some((substring) => lower.includes(substring)));
  return row ? { icon: row.icon, colorClassName: row.colorClassName } : DEFAULT_STYLE;
}

/** A 16 px icon for a stored position or category text. */
export function getJobCategoryStyle(text?: string | null, className?: string): ReactElement {
  const { icon: Icon, colorClassName } = matchJobCategoryStyle(text);
  return <Icon aria-hidden="true" className={mergeClassNames("h-4 w-4 shrink-0", colorClassName, className)} />;
}
