import { useEffect } from "react";
import { useQuery, type QueryKey } from "@tanstack/react-query";
import { apiRequest, getRequestToken } from "@/api/client";
import { readinessNoticeSchema, type ReadinessNoticeReply } from "./readinessNotice";

export const READINESS_NOTICE_TIMEOUT_MS = 4_000;
export const READINESS_NOTICE_REFRESH_MS = 60_000;
export const ACCOUNT_CHANGED_TEXT = "Readiness notice account changed";

export class ReadinessNoticeError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "ReadinessNoticeError";
  }
}

// GET /copilot/readiness_notice
export const getReadinessNoticeQueryKey = (userId: string): QueryKey => ["copilot-readiness-notice", userId];

/**
 * One fetch for one account. A reply that does not pass the schema, or that arrives after the
 * sign-in changed or for another account, is a failure: the notice must never show one account's
 * balance to another.
 */
export async function fetchReadinessNotice(userId: string, signal?: AbortSignal): Promise<ReadinessNoticeReply> {
  const token = getRequestToken();
  const { data } = await apiRequest<unknown>({
    method: "GET",
    url: "/copilot/readiness_notice",
    timeout: READINESS_NOTICE_TIMEOUT_MS,
    signal,
  });
  const parsed = readinessNoticeSchema.safeParse(data);
  if (!parsed.success) throw new ReadinessNoticeError("Readiness notice reply is invalid");
  if (getRequestToken() !== token || parsed.data.user_id !== userId) throw new ReadinessNoticeError(ACCOUNT_CHANGED_TEXT);
  return parsed.data;
}

/**
 * The notice for the signed-in account: fetched on mount and focus, every minute while the page
 * is visible, never retried (the next refresh is the retry). One fetch runs at a time per account,
 * so an older reply cannot land after a newer one.
 */
export function useReadinessNotice(userId: string | undefined) {
  const query = useQuery({
    queryKey: getReadinessNoticeQueryKey(userId ?? ""),
    queryFn: ({ signal }) => fetchReadinessNotice(userId!, signal),
    enabled: Boolean(userId),
    retry: false,
    staleTime: 0,
    refetchOnMount: true,
    refetchOnWindowFocus: true,
    refetchInterval: READINESS_NOTICE_REFRESH_MS,
    refetchIntervalInBackground: false,
  });

  // The query library follows page visibility; a desktop window also regains focus while visible.
  const { refetch } = query;
  useEffect(() => {
    if (!userId) return;
    const onFocus = () => void refetch({ cancelRefetch: false });
    window.addEventListener("focus", onFocus);
    return () => window.removeEventListener("focus", onFocus);
  }, [userId, refetch]);

  return query;
}
