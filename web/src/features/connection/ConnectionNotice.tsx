import type { ReactNode } from "react";
import { Loader2 } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useConnectionState } from "./useConnectionState";

export interface ConnectionNoticeProps {
  /** Shown while the connection is fine (the session's own status). */
  children: ReactNode;
  /** Only a running session says it is restoring its connection. */
  active?: boolean;
}

export function ConnectionNotice({ children, active = true }: ConnectionNoticeProps) {
  const { t } = useTranslation();
  const status = useConnectionState();
  if (!active || status === "online") return <>{children}</>;
  return (
    <span role="status" className="inline-flex items-center gap-1 whitespace-nowrap text-amber-700 dark:text-amber-300" data-testid="connection-restoring">
      <Loader2 className="h-3 w-3 animate-spin" aria-hidden="true" />
      {t("error.connection.restoring")}
    </span>
  );
}
