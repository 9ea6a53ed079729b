/**
 * What the pre-start checklist shows, as a pure function of where the page runs, the session's
 * audio mode and the last permission answers or capability report.
 */
import { QuestionSource } from "@/api/enums";

export type PreStartCheckId = "desktop" | "microphone" | "system-audio" | "screenshot" | "accessibility" | "shortcut";
export type PreStartCheckStatus = "checking" | "ready" | "attention" | "unknown";
export type PermissionKind = "microphone" | "screen" | "accessibility";
export type PermissionStatuses = Record<PermissionKind, PreStartCheckStatus>;
/** Which family of checks applies: inside the desktop host the Linux build follows the Mac one. */
export type ChecklistPlatform = "mac" | "windows" | "other";

export interface PreflightCheck {
  available: boolean;
  message: string | null;
}

export interface WindowsPreflightStatus {
  platform: string;
  isElevated: boolean;
  elevationMessage: string;
  systemAudio?: PreflightCheck;
  microphone?: PreflightCheck;
  screenshot?: PreflightCheck;
  mouseHook?: PreflightCheck;
}

export interface CheckText {
  key: string;
  values?: Record<string, string>;
}

export interface PreStartCheckItem {
  id: PreStartCheckId;
  titleKey: string;
  description: CheckText;
  status: PreStartCheckStatus;
  /** The permission the item's "Allow" button asks for. */
  permission?: PermissionKind;
}

export interface ChecklistInput {
  isDesktop: boolean;
  platform: ChecklistPlatform;
  isWrittenTest: boolean;
  sourceMode: number;
  permissions: PermissionStatuses;
  report: WindowsPreflightStatus | null;
  refreshing: boolean;
}

const KEY = "interview.preStartCheck";

function macItem(id: PreStartCheckId, name: string, permission: PermissionKind, statuses: PermissionStatuses): PreStartCheckItem {
  const status = statuses[permission];
  return {
    id,
    titleKey: `${KEY}.${name}.title`,
    description: { key: `${KEY}.${name}.description` },
    status,
    permission: status === "ready" ? undefined : permission,
  };
}

type ReportCheck = "systemAudio" | "microphone" | "screenshot" | "mouseHook";

interface WindowsRow {
  id: PreStartCheckId;
  name: string;
  check: ReportCheck;
  normalKey: string;
  adminHintKey?: string;
}

function windowsItem(row: WindowsRow, input: ChecklistInput, unknownError: string): PreStartCheckItem {
  const check = input.report?.[row.check];
  const titleKey = `${KEY}.${row.name}.title`;
  if (!input.report || !check) {
    return {
      id: row.id,
      titleKey,
      description: { key: row.normalKey },
      status: input.refreshing ? "checking" : "unknown",
    };
  }
  if (check.available) return { id: row.id, titleKey, description: { key: row.normalKey }, status: "ready" };
  const error = check.message || unknownError;
  const key = !input.report.isElevated && row.adminHintKey ? row.adminHintKey : `${KEY}.${row.name}.windowsUnavailable`;
  return { id: row.id, titleKey, description: { key, values: { error } }, status: "attention" };
}

/**
 * @param unknownError the text shown for a failed check that gave no message of its own
 */
export function buildChecklist(input: ChecklistInput, unknownError: string): PreStartCheckItem[] {
  if (!input.isDesktop) {
    return [
      { id: "desktop", titleKey: `${KEY}.desktop.title`, description: { key: `${KEY}.desktop.description` }, status: "attention" },
    ];
  }
  const wantsSystemAudio = !input.isWrittenTest && input.sourceMode === QuestionSource.QuestionSourceSystemVolume;

  if (input.platform === "mac") {
    const items: PreStartCheckItem[] = [];
    if (!input.isWrittenTest) items.push(macItem("microphone", "microphone", "microphone", input.permissions));
    if (wantsSystemAudio) items.push(macItem("system-audio", "systemAudio", "screen", input.permissions));
    items.push(macItem("screenshot", "screenshot", "screen", input.permissions));
    items.push(macItem("accessibility", "accessibility", "accessibility", input.permissions));
    return items;
  }

  if (input.platform === "windows") {
    const rows: WindowsRow[] = [];
    if (wantsSystemAudio) {
      rows.push({
        id: "system-audio",
        name: "systemAudio",
        check: "systemAudio",
        normalKey: `${KEY}.systemAudio.description`,
        adminHintKey: `${KEY}.systemAudio.windowsAdminHint`,
      });
    }
    if (!input.isWrittenTest) {
      rows.push({ id: "microphone", name: "microphone", check: "microphone", normalKey: `${KEY}.microphone.windowsDescription` });
    }
    rows.push({
      id: "screenshot",
      name: "screenshot",
      check: "screenshot",
      normalKey: `${KEY}.screenshot.windowsDescription`,
      adminHintKey: `${KEY}.screenshot.windowsAdminHint`,
    });
    rows.push({
      id: "shortcut",
      name: "shortcut",
      check: "mouseHook",
      normalKey: `${KEY}.shortcut.description`,
      adminHintKey: `${KEY}.shortcut.windowsAdminHint`,
    });
    return rows.map((row) => windowsItem(row, input, unknownError));
  }

  return [
    { id: "desktop", titleKey: `${KEY}.desktop.title`, description: { key: `${KEY}.desktop.unsupported` }, status: "unknown" },
  ];
}
