/**
 * The session page's answer tools: the switches (page state, read through a ref by the stream and
 * question code at the moment of use), their level guards and couplings, and the record's fast
 * response setting stored by the service.
 */
import { useCallback, useRef, useState, type MutableRefObject } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { useNavigate } from "react-router-dom";
import i18next from "i18next";
import { toast } from "sonner";
import { getCopilotDetailQueryKey } from "@/api/endpoints/copilot";
import { toUserErrorMessageOr } from "@/api/errors";
import { getCurrentTierLevel, useMemberGrowth } from "@/features/pricing";
import {
  ALL_TOOLS_OFF,
  FEATURE_LABEL_KEYS,
  FEATURE_TIER_LEVELS,
  applyToggle,
  isFeatureAllowed,
  type GatedFeature,
  type ToolSwitchState,
} from "./toolRules";
import { FastResponseUnavailableError, applyFastResponseReply, updateFastResponseSetting } from "./fastResponse";

export const TOOL_TOGGLE_DEBOUNCE_MS = 300;
const PLANS_PATH = "/charge";
const GROWTH_FRESH_MS = 5 * 60 * 1000;

export interface AiToolsInput {
  recordId: string;
  isWrittenTest: boolean;
  fastResponse: boolean;
  finished: boolean;
  finishing: boolean;
  /** A switch that changes what answers look like makes prepared answers stale. */
  dropPrefetches(): void;
  /** Switching read-aloud off stops any speech in progress. */
  onTtsOff?(): void;
  refetchDetail(): void;
}

export interface AiTools {
  level: number;
  switches: ToolSwitchState;
  switchesRef: MutableRefObject<ToolSwitchState>;
  fastResponseBusy: boolean;
  toggle(tool: keyof ToolSwitchState): void;
  /** The keyboard path of deep thinking, ignored within the debounce window. */
  toggleDeepThinkDebounced(): void;
  toggleFastResponse(): Promise<void>;
}

function featureLabel(feature: GatedFeature): string {
  return i18next.t(FEATURE_LABEL_KEYS[feature]);
}

export function useAiTools(input: AiToolsInput): AiTools {
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const growth = useMemberGrowth({ retry: false, staleTime: GROWTH_FRESH_MS });
  const level = getCurrentTierLevel(growth.data);
  const [switches, setSwitches] = useState<ToolSwitchState>(ALL_TOOLS_OFF);
  const switchesRef = useRef<ToolSwitchState>(ALL_TOOLS_OFF);
  const lastPress = useRef<Partial<Record<keyof ToolSwitchState | "deepThinkKey", number>>>({});
  const [fastResponseBusy, setFastResponseBusy] = useState(false);
  const busyRef = useRef(false);
  const latest = useRef({ input, level, navigate });
  latest.current = { input, level, navigate };

  const refuse = useCallback((feature: GatedFeature) => {
    toast.warning(i18next.t("interfaceText.featureLevelHint", { feature: featureLabel(feature), level: FEATURE_TIER_LEVELS[feature] }), {
      id: `feature-level-${feature}`,
      action: { label: i18next.t("interfaceText.viewPlans"), onClick: () => latest.current.navigate(PLANS_PATH) },
    });
  }, []);

  const withinDebounce = (key: keyof ToolSwitchState | "deepThinkKey"): boolean => {
    const now = Date.now();
    const last = lastPress.current[key];
    if (last !== undefined && now - last < TOOL_TOGGLE_DEBOUNCE_MS) return true;
    lastPress.current[key] = now;
    return false;
  };

  const toggle = useCallback(
    (tool: keyof ToolSwitchState) => {
      const current = switchesRef.current;
      // Read-aloud checks the level before its debounce, so a refused press is never swallowed.
      if (tool === "tts" && !current.tts && !isFeatureAllowed("ttsPlayback", latest.current.level)) {
        refuse("ttsPlayback");
        return;
      }
      if (tool !== "deepThink" && withinDebounce(tool)) return;
      const outcome = applyToggle(current, tool, latest.current.level);
      if (outcome.kind === "refused") {
        refuse(outcome.feature);
        return;
      }
      switchesRef.current = outcome.next;
      setSwitches(outcome.next);
      if (outcome.dropPrefetch) latest.current.input.dropPrefetches();
      if (outcome.notice === "codeInterpreterEnabled") toast.info(i18next.t("interview.codeInterpreterEnabledNotice"));
      if (tool === "tts") {
        if (!outcome.next.tts) latest.current.input.onTtsOff?.();
        toast.info(i18next.t(outcome.next.tts ? "interview.ttsToggleOn" : "interview.ttsToggleOff"), { id: "tts-toggle" });
      }
    },
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [refuse],
  );

  const toggleDeepThinkDebounced = useCallback(() => {
    if (withinDebounce("deepThinkKey")) return;
    toggle("deepThink");
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [toggle]);

  const toggleFastResponse = useCallback(async () => {
    const { input: current, level: currentLevel } = latest.current;
    if (busyRef.current || current.finishing || current.isWrittenTest || current.finished) return;
    const wanted = !current.fastResponse;
    if (wanted && !isFeatureAllowed("fastResponse", currentLevel)) {
      toast.info(i18next.t("interfaceText.featureLevel", { feature: featureLabel("fastResponse"), level: FEATURE_TIER_LEVELS.fastResponse }));
      return;
    }
    busyRef.current = true;
    setFastResponseBusy(true);
    try {
      const reply = await updateFastResponseSetting(current.recordId, wanted);
      const key = getCopilotDetailQueryKey({ record_id: current.recordId });
      queryClient.setQueryData(key, (detail: { info?: Record<string, unknown> | null } | undefined) =>
        detail ? applyFastResponseReply(detail, reply) : detail,
      );
    } catch (error) {
      const unavailable = i18next.t("interview.fastResponse.unavailable");
      toast.error(error instanceof FastResponseUnavailableError ? unavailable : toUserErrorMessageOr(error, unavailable), {
        id: "fast-response-error",
      });
      current.refetchDetail();
    } finally {
      busyRef.current = false;
      setFastResponseBusy(false);
    }
  }, [queryClient]);

  return { level, switches, switchesRef, fastResponseBusy, toggle, toggleDeepThinkDebounced, toggleFastResponse };
}
