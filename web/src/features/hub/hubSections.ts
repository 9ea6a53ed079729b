import { BookOpen, FileText, History, Laptop, MessagesSquare, Smartphone, type LucideIcon } from "lucide-react";
import type { HubTab } from "./hubTabs";

/** What a card button or link row does; the page turns these into guarded handlers. */
export type HubAction =
  | { kind: "download" }
  | { kind: "startInterview" }
  | { kind: "navigate"; to: string };

export interface HubCardSpec {
  id: string;
  icon: LucideIcon;
  titleKey: string;
  badgeKey: string;
  /** A path under the hub's group; compact screens read the compact group. */
  descriptionPath: string;
  pointKeys: readonly [string, string];
  buttonKey: string;
  action: HubAction;
}

export interface HubLinkSpec {
  icon: LucideIcon;
  labelKey: string;
  descriptionPath: string;
  action: HubAction;
}

export interface HubSectionSpec {
  titleKey: string;
  descriptionPath: string;
  cards: readonly HubCardSpec[];
  link: HubLinkSpec;
}

export const HUB_SECTIONS: Readonly<Record<HubTab, HubSectionSpec>> = {
  interview: {
    titleKey: "mobileCopilot.interviewTitle",
    descriptionPath: "interview.chooseMode",
    cards: [
      {
        id: "interview-desktop",
        icon: Laptop,
        titleKey: "mobileCopilot.interview.modeOne.title",
        badgeKey: "mobileCopilot.badges.desktopRecommended",
        descriptionPath: "interview.modeOne.description",
        pointKeys: ["mobileCopilot.interview.modeOne.pointOne", "mobileCopilot.interview.modeOne.pointTwo"],
        buttonKey: "mobileCopilot.downloadClient",
        action: { kind: "download" },
      },
      {
        id: "interview-phone",
        icon: Smartphone,
        titleKey: "mobileCopilot.interview.modeTwo.title",
        badgeKey: "mobileCopilot.badges.mobileRecommended",
        descriptionPath: "interview.modeTwo.description",
        pointKeys: ["mobileCopilot.interview.modeTwo.pointOne", "mobileCopilot.interview.modeTwo.pointTwo"],
        buttonKey: "mobileCopilot.startInterview",
        action: { kind: "startInterview" },
      },
    ],
    link: {
      icon: MessagesSquare,
      labelKey: "mobileCopilot.viewInterviewRecords",
      descriptionPath: "interview.recordsHint",
      action: { kind: "navigate", to: "/interview" },
    },
  },
  written: {
    titleKey: "mobileCopilot.writtenTitle",
    descriptionPath: "writtenDescription",
    cards: [
      {
        id: "written-desktop",
        icon: Laptop,
        titleKey: "mobileCopilot.written.desktop.title",
        badgeKey: "mobileCopilot.badges.desktopRecommended",
        descriptionPath: "written.desktop.description",
        pointKeys: ["mobileCopilot.written.desktop.pointOne", "mobileCopilot.written.desktop.pointTwo"],
        buttonKey: "mobileCopilot.downloadClient",
        action: { kind: "download" },
      },
    ],
    link: {
      icon: FileText,
      labelKey: "mobileCopilot.viewWrittenRecords",
      descriptionPath: "written.review.description",
      action: { kind: "navigate", to: "/written-test" },
    },
  },
  mock: {
    titleKey: "mobileCopilot.mockTitle",
    descriptionPath: "mockDescription",
    cards: [
      {
        id: "mock-practice",
        icon: BookOpen,
        titleKey: "mobileCopilot.mock.practice.title",
        badgeKey: "mobileCopilot.badges.quickPractice",
        descriptionPath: "mock.practice.description",
        pointKeys: ["mobileCopilot.mock.practice.pointOne", "mobileCopilot.mock.practice.pointTwo"],
        buttonKey: "mobileCopilot.mockPractice",
        action: { kind: "navigate", to: "/mock-interview-start" },
      },
    ],
    link: {
      icon: History,
      labelKey: "mobileCopilot.viewMockRecords",
      descriptionPath: "mock.records.description",
      action: { kind: "navigate", to: "/mock-interview-record" },
    },
  },
};
