/**
 * Which answer tools a member may use, how the switches exclude or imply each other, and what they
 * put into answer requests. Pure rules: the page's hook and the menus read them.
 */
export const FEATURE_TIER_LEVELS = {
  fastResponse: 2,
  deepThink: 2,
  webSearch: 2,
  codeInterpreter: 3,
  ttsPlayback: 3,
  autoScreenshot: 3,
  imageProcess: 3,
} as const;

export type GatedFeature = keyof typeof FEATURE_TIER_LEVELS;

export function isFeatureAllowed(feature: GatedFeature, level: number): boolean {
  return level >= FEATURE_TIER_LEVELS[feature];
}

/** The page's tool switches; all off when a page opens and never stored. */
export interface ToolSwitchState {
  deepThink: boolean;
  webSearch: boolean;
  imageProcess: boolean;
  calculator: boolean;
  codeInterpreter: boolean;
  tts: boolean;
}

export const ALL_TOOLS_OFF: Readonly<ToolSwitchState> = Object.freeze({
  deepThink: false,
  webSearch: false,
  imageProcess: false,
  calculator: false,
  codeInterpreter: false,
  tts: false,
});

export interface QuestionToolFlags {
  enable_web_search: boolean;
  enable_calculator: boolean;
}

/** Live answers know only web search and the calculator. */
export function buildQuestionToolFlags(tools: { webSearch?: boolean; calculator?: boolean }): QuestionToolFlags {
  return { enable_web_search: tools.webSearch === true, enable_calculator: tools.calculator === true };
}

export interface ToolConflicts {
  webSearchDisabled: boolean;
  imageProcessDisabled: boolean;
}

/** Web search and image processing exclude each other: whichever is on disables the other. */
export function getToolConflicts(_isWrittenTest: boolean, webSearch: boolean, imageProcess: boolean): ToolConflicts {
  return { webSearchDisabled: imageProcess && !webSearch, imageProcessDisabled: webSearch && !imageProcess };
}

export interface ToolVisibility {
  showImageProcess: boolean;
  showCalculator: boolean;
  showTTS: boolean;
  showAutoScreenshot: boolean;
}

export function getToolVisibility(isWrittenTest: boolean, _isLive: boolean, _isDesktop: boolean): ToolVisibility {
  return { showImageProcess: true, showCalculator: true, showTTS: isWrittenTest, showAutoScreenshot: isWrittenTest };
}

export type ToggleOutcome =
  | { kind: "refused"; feature: GatedFeature }
  | { kind: "changed"; next: ToolSwitchState; dropPrefetch: boolean; notice?: "codeInterpreterEnabled" };

/**
 * The result of pressing one switch, guards and couplings included. Timing (debounce) is the hook's
 * business; this is only what a press does to the state.
 */
export function applyToggle(state: ToolSwitchState, tool: keyof ToolSwitchState, level: number): ToggleOutcome {
  const on = !state[tool];
  const gate: Record<keyof ToolSwitchState, GatedFeature | null> = {
    deepThink: "deepThink",
    webSearch: "webSearch",
    imageProcess: "imageProcess",
    calculator: null,
    codeInterpreter: "codeInterpreter",
    tts: "ttsPlayback",
  };
  const feature = gate[tool];
  // Switching off is never refused, so a lowered level never traps a switch on.
  if (on && feature && !isFeatureAllowed(feature, level)) return { kind: "refused", feature };
  const next = { ...state, [tool]: on };
  let dropPrefetch = false;
  let notice: "codeInterpreterEnabled" | undefined;
  if (tool === "deepThink" && !on) next.codeInterpreter = false;
  if (tool === "webSearch" && on) dropPrefetch = true;
  if (tool === "calculator" && on) {
    next.codeInterpreter = false;
    dropPrefetch = true;
  }
  if (tool === "codeInterpreter" && on) {
    next.deepThink = true;
    next.calculator = false;
    dropPrefetch = true;
    notice = "codeInterpreterEnabled";
  }
  return { kind: "changed", next, dropPrefetch, notice };
}

export const FEATURE_LABEL_KEYS: Record<GatedFeature, string> = {
  fastResponse: "interview.fastResponse.label",
  deepThink: "interview.deepThinking",
  webSearch: "interview.webSearch",
  codeInterpreter: "interview.codeInterpreter",
  ttsPlayback: "interfaceText.readAnswer",
  autoScreenshot: "interview.autoScreenshot",
  imageProcess: "interview.imageProcess",
};

export type ToolRowId = "fastResponse" | "deepThink" | "webSearch" | "codeInterpreter" | "calculator" | "tts" | "imageProcess" | "autoScreenshot";
export type ToolTone = "blue" | "amber" | "purple" | "slate" | "emerald";

/** A text by catalogue key with its values. */
export interface Text {
  key: string;
  values?: Record<string, unknown>;
}

export interface ToolRow {
  id: ToolRowId;
  labelKey: string;
  descriptionKey: string;
  tone: ToolTone;
  checked: boolean;
  disabled: boolean;
  reason?: Text;
  shortReason?: Text;
}

export interface ToolRowContext {
  level: number;
  switches: ToolSwitchState;
  isWrittenTest: boolean;
  fastResponse: boolean;
  fastResponseBusy: boolean;
  finishing: boolean;
  finished: boolean;
  /** The phone sheet: image processing is desktop-only there. */
  narrow: boolean;
  /** The phone sheet lists read-aloud always; the desktop menu only in written tests. */
  sheet: boolean;
  live: boolean;
  isDesktop: boolean;
  loading: boolean;
  capturing: boolean;
  autoScreenshot: boolean;
  multiImage: boolean;
}

function levelText(feature: GatedFeature): { reason: Text; shortReason: Text } {
  const level = FEATURE_TIER_LEVELS[feature];
  return {
    reason: { key: "interfaceText.featureLevel", values: { featureKey: FEATURE_LABEL_KEYS[feature], level } },
    shortReason: { key: "interview.mobileAiToolLevelAvailable", values: { level } },
  };
}

const CONFLICT = { reason: { key: "interview.toolConflictReason" }, shortReason: { key: "interview.mobileAiToolConflictReason" } };

/** The rows of the desktop menu and the phone sheet, in display order, with state and reasons. */
export function buildToolRows(ctx: ToolRowContext): ToolRow[] {
  const { level, switches: s } = ctx;
  const below = (f: GatedFeature) => !isFeatureAllowed(f, level);
  const conflicts = getToolConflicts(ctx.isWrittenTest, s.webSearch, s.imageProcess);
  const visibility = getToolVisibility(ctx.isWrittenTest, ctx.live, ctx.isDesktop);
  const rows: ToolRow[] = [];
  const gated = (f: GatedFeature, extraDisabled = false) => (below(f) ? { disabled: true, ...levelText(f) } : { disabled: extraDisabled });

  if (!ctx.isWrittenTest) {
    const lowAndOff = !ctx.fastResponse && below("fastResponse");
    rows.push({
      id: "fastResponse",
      labelKey: "interview.fastResponse.label",
      descriptionKey: "interview.fastResponse.description",
      tone: "amber",
      checked: ctx.fastResponse,
      disabled: ctx.fastResponseBusy || lowAndOff || ctx.finishing || ctx.finished,
      ...(lowAndOff ? levelText("fastResponse") : {}),
    });
  }
  rows.push({ id: "deepThink", labelKey: "interview.deepThinking", descriptionKey: "interview.deepThinkDescription", tone: "purple", checked: s.deepThink, ...gated("deepThink") });
  rows.push({
    id: "webSearch",
    labelKey: "interview.webSearch",
    descriptionKey: "interview.webSearchDescription",
    tone: "blue",
    checked: s.webSearch,
    ...(below("webSearch") ? { disabled: true, ...levelText("webSearch") } : conflicts.webSearchDisabled ? { disabled: true, ...CONFLICT } : { disabled: false }),
  });
  rows.push({ id: "codeInterpreter", labelKey: "interview.codeInterpreter", descriptionKey: "interview.codeInterpreterDescription", tone: "slate", checked: s.codeInterpreter, ...gated("codeInterpreter") });
  if (visibility.showCalculator) {
    rows.push({ id: "calculator", labelKey: "interview.calculator", descriptionKey: "interview.calculatorDescription", tone: "emerald", checked: s.calculator, disabled: false });
  }
  if (visibility.showImageProcess) {
    let state: Pick<ToolRow, "disabled" | "reason" | "shortReason">;
    if (ctx.sheet && ctx.narrow) state = { disabled: true, reason: { key: "interview.mobileDesktopOnlyFeature" }, shortReason: { key: "interview.mobileAiToolDesktopReason" } };
    else if (below("imageProcess")) state = { disabled: true, ...levelText("imageProcess") };
    else if (conflicts.imageProcessDisabled) state = { disabled: true, ...CONFLICT };
    else state = { disabled: false };
    rows.push({ id: "imageProcess", labelKey: "interview.imageProcess", descriptionKey: "interview.imageProcessDescription", tone: "blue", checked: s.imageProcess, ...state });
  }
  if (ctx.sheet || visibility.showTTS) {
    rows.push({ id: "tts", labelKey: "interview.ttsEnabled", descriptionKey: "interview.ttsEnabledInfo", tone: "emerald", checked: s.tts, ...gated("ttsPlayback") });
  }
  if (visibility.showAutoScreenshot) {
    let state: Pick<ToolRow, "disabled" | "reason" | "shortReason">;
    if (!ctx.live) state = { disabled: true, reason: { key: "interview.autoScreenshotStartRequired" }, shortReason: { key: "interview.mobileAiToolStartReason" } };
    else if (!ctx.isDesktop) state = { disabled: true, reason: { key: "interview.screenshotDesktopOnly" }, shortReason: { key: "interview.mobileAiToolDesktopReason" } };
    else if (ctx.multiImage) state = { disabled: true, reason: { key: "interview.autoScreenshotMultiImageConflict" }, shortReason: { key: "interview.mobileAiToolConflictReason" } };
    else if (below("autoScreenshot")) state = { disabled: true, ...levelText("autoScreenshot") };
    else state = { disabled: ctx.loading || ctx.capturing };
    rows.push({ id: "autoScreenshot", labelKey: "interview.autoScreenshot", descriptionKey: "interview.autoScreenshotDescription", tone: "amber", checked: ctx.autoScreenshot, ...state });
  }
  return rows;
}

/** The experience rows (read-aloud, automatic screenshots) sit in their own group of the desktop menu. */
export const EXPERIENCE_ROWS: readonly ToolRowId[] = ["tts", "autoScreenshot"];

/** The menu's badge: switches that are on among the rows shown. */
export function countActiveTools(rows: readonly ToolRow[]): number {
  return rows.filter((row) => row.checked).length;
}
