import { useTranslation } from "react-i18next";
import { TriangleAlert } from "lucide-react";
import { useUserInfo } from "@/api/endpoints/user";
import { Button } from "@/components/ui/button";
import { useAuth } from "@/features/auth";
import { normalizeUiLanguage } from "@/i18n";
import { mergeClassNames } from "@/lib/utils";
import { useNavigate } from "@/router";
import {
  formatReadinessExpiry,
  formatReadinessPoints,
  getReadinessReasons,
  readinessAction,
} from "./readinessNotice";
import { useReadinessNotice } from "./readinessQuery";

export const CHARGE_PATH = "/charge";

export interface ReadinessNoticeProps {
  className?: string;
}

/**
 * A warning before the start when the service sees a low balance or a Pro membership ending. It
 * never blocks the start; it offers the way to the charge page and disappears when a refresh fails.
 */
export function ReadinessNotice({ className }: ReadinessNoticeProps) {
  const { t, i18n } = useTranslation();
  const navigate = useNavigate();
  const { isAuthenticated } = useAuth();
  const user = useUserInfo({ query: { enabled: isAuthenticated } });
  const rawId = user.data?.user_id;
  // The profile may carry the id as a number; the notice's reply always as text.
  const userId = rawId === undefined || rawId === null || rawId === "" ? undefined : String(rawId);
  const notice = useReadinessNotice(userId);

  const reply = notice.data;
  if (!userId || !reply || notice.isError || reply.user_id !== userId) return null;
  const reasons = getReadinessReasons(reply);
  if (reasons.length === 0) return null;

  const language = normalizeUiLanguage(i18n.language);
  const values = {
    points: formatReadinessPoints(reply.remain_points, language),
    expiry: formatReadinessExpiry(reply.membership_expired_at, language),
  };
  const action = readinessAction(reasons);

  return (
    <div
      role="status"
      aria-live="polite"
      className={mergeClassNames(
        "flex flex-col gap-3 rounded-lg border border-amber-300 bg-amber-50 p-3 text-amber-900 dark:border-amber-500/40 dark:bg-amber-500/10 dark:text-amber-100 sm:flex-row sm:items-center",
        className,
      )}
      data-testid="readiness-notice"
      data-reasons={reasons.join(" ")}
    >
      <div className="flex min-w-0 flex-1 gap-2.5">
        <TriangleAlert className="mt-0.5 h-4 w-4 shrink-0 text-amber-600 dark:text-amber-400" aria-hidden />
        <div className="flex min-w-0 flex-col gap-1 text-sm">
          {reasons.map((reason) => (
            <p key={reason} data-reason={reason}>
              {t(`interview.readinessNotice.${reason}`, values)}
            </p>
          ))}
        </div>
      </div>
      <Button
        type="button"
        size="sm"
        className="shrink-0 self-start sm:self-center"
        onClick={() => navigate(CHARGE_PATH)}
        data-testid="readiness-notice-action"
      >
        {action === "renew" ? t("interview.readinessNotice.renew") : t("interview.readinessNotice.recharge")}
      </Button>
    </div>
  );
}
