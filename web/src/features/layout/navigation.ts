/**
 * The sidebar's entries and groups and the phone's bottom tabs, with the rules that mark the
 * current one. No React here: the components draw these tables.
 */
import {
  BookOpen,
  Briefcase,
  Camera,
  CreditCard,
  Crown,
  Download,
  FileText,
  FolderOpen,
  Gift,
  House,
  Lightbulb,
  Library,
  MessagesSquare,
  Mic,
  Sparkles,
  UserRound,
  Wallet,
  type LucideIcon,
} from "lucide-react";
import { hasFromMeFlag } from "@/router";
import { isWrittenTestSession } from "./routes";

export type SidebarGroupKey = "interviewAssistant" | "dataManagement" | "accountServices";

export interface NavItem {
  to: string;
  labelKey: string;
  icon: LucideIcon;
  /** A badge shown by this item (see `navItemBadge`). */
  badge?: "coupons" | "inviteReward";
  /** Left out inside the desktop host. */
  browserOnly?: boolean;
}

export interface NavGroup {
  key: SidebarGroupKey;
  labelKey: string;
  icon: LucideIcon;
  items: NavItem[];
}

export type SidebarEntry = { kind: "item"; item: NavItem } | { kind: "group"; group: NavGroup };

export const SIDEBAR_ENTRIES: readonly SidebarEntry[] = [
  { kind: "item", item: { to: "/home", labelKey: "nav.home", icon: House } },
  {
    kind: "group",
    group: {
      key: "accountServices",
      labelKey: "navGroups.accountServices",
      icon: Crown,
      items: [
        { to: "/charge", labelKey: "nav.charge", icon: CreditCard, badge: "coupons" },
        { to: "/my-entitlements", labelKey: "nav.memberGrowth", icon: Sparkles },
        { to: "/share", labelKey: "nav.share", icon: Gift, badge: "inviteReward" },
        { to: "/commission-wallet", labelKey: "nav.commissionWallet", icon: Wallet },
      ],
    },
  },
  {
    kind: "group",
    group: {
      key: "interviewAssistant",
      labelKey: "navGroups.interviewAssistant",
      icon: Briefcase,
      items: [
        { to: "/interview", labelKey: "nav.interview", icon: MessagesSquare },
        { to: "/written-test", labelKey: "nav.writtenTest", icon: Camera },
        { to: "/mock-interview", labelKey: "nav.mockInterview", icon: Mic },
        { to: "/prediction", labelKey: "nav.prediction", icon: Lightbulb },
      ],
    },
  },
  {
    kind: "group",
    group: {
      key: "dataManagement",
      labelKey: "navGroups.dataManagement",
      icon: FolderOpen,
      items: [
        { to: "/resume", labelKey: "nav.resume", icon: FileText },
        { to: "/knowledge", labelKey: "nav.knowledge", icon: Library },
        { to: "/hotwords", labelKey: "nav.hotwords", icon: BookOpen },
      ],
    },
  },
  { kind: "item", item: { to: "/client-download", labelKey: "nav.clientDownload", icon: Download, browserOnly: true } },
];

/** The entries this environment shows (the download entry is pointless inside the desktop app). */
export function visibleSidebarEntries(desktop: boolean): SidebarEntry[] {
  return SIDEBAR_ENTRIES.filter((entry) => !(desktop && entry.kind === "item" && entry.item.browserOnly));
}

const GROUP_PREFIXES: readonly [SidebarGroupKey, readonly string[]][] = [
  ["interviewAssistant", ["/interview", "/written-test", "/mock-interview", "/prediction"]],
  ["dataManagement", ["/resume", "/knowledge", "/hotwords"]],
  ["accountServices", ["/charge", "/my-entitlements", "/share", "/commission-wallet", "/me"]],
];

/** The group that opens by itself when the user arrives on this path. */
export function groupOwningPath(path: string): SidebarGroupKey | null {
  if (path === "/copilot") return "interviewAssistant";
  for (const [key, prefixes] of GROUP_PREFIXES) {
    if (prefixes.some((prefix) => path.startsWith(prefix))) return key;
  }
  return null;
}

function copilotTabTarget(search: string): string {
  const tab = new URLSearchParams(search).get("tab");
  if (tab === "written") return "/written-test";
  if (tab === "mock") return "/mock-interview";
  return "/interview";
}

export interface NavLocation {
  pathname: string;
  search: string;
}

export function isNavItemActive(target: string, { pathname, search }: NavLocation, signedIn: boolean): boolean {
  if (pathname === "/copilot") return target === copilotTabTarget(search);
  if (signedIn && isWrittenTestSession(pathname, search)) return target === "/written-test";
  return pathname === target || pathname.startsWith(`${target}/`);
}

export interface BottomTab {
  to: string;
  labelKey: string;
  icon: LucideIcon;
  /** Paths (and everything below them) that count as this tab. */
  paths: readonly string[];
}

export const BOTTOM_TABS: readonly BottomTab[] = [
  { to: "/home", labelKey: "mobileTabs.home", icon: House, paths: ["/home"] },
  {
    to: "/copilot",
    labelKey: "mobileTabs.copilot",
    icon: MessagesSquare,
    paths: ["/copilot", "/interview", "/written-test", "/mock-interview", "/mock-interview-record", "/mock-interview-start"],
  },
  { to: "/charge", labelKey: "mobileTabs.charge", icon: CreditCard, paths: ["/charge"] },
  { to: "/me", labelKey: "mobileTabs.me", icon: UserRound, paths: ["/me"] },
];

export function isBottomTabActive(tab: BottomTab, { pathname, search }: NavLocation): boolean {
  if (hasFromMeFlag(search)) return tab.to === "/me";
  return tab.paths.some((path) => pathname === path || pathname.startsWith(`${path}/`));
}
