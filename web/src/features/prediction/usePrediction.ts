import { useMutation, useQuery, type QueryKey } from "@tanstack/react-query";
import { apiRequest } from "@/api";
import { isPredictionInProgress, PREDICTION_POLL_MS } from "./predictionModel";

export interface PredictionRecord {
  id: number;
  status: number;
  resume_name?: string;
  job_desc?: string;
  created_at?: string;
  question_count?: number;
}

export interface PredictionRecordsReply {
  list: PredictionRecord[];
  total: number;
}

export interface PredictionDetail {
  status: number;
  resume_name?: string;
  created_at?: string;
  finished_at?: string;
  job_desc?: string;
  error_message?: string;
  questions?: unknown;
}

export interface PredictionStartReply {
  record_id?: number;
  data?: unknown;
  message?: string;
}

export const predictionRecordsKey = (page: number, size: number): QueryKey => ["prediction", "records", page, size];
export const predictionDetailKey = (id: string | number): QueryKey => ["prediction", "record", String(id)];

async function startPrediction(resumeId: string | number, jd: string): Promise<PredictionStartReply> {
  const trimmed = jd.trim();
  const reply = await apiRequest<PredictionStartReply>({
    method: "POST",
    url: `/prediction/${encodeURIComponent(String(resumeId))}/predict`,
    data: trimmed ? { jd: trimmed } : {},
  });
  return reply.data;
}

/** Starts a prediction record; the caller reads `record_id`. */
export function useStartPrediction(resumeId: string | number | undefined) {
  return useMutation({
    mutationFn: (jd: string) => {
      if (resumeId === undefined || resumeId === "") throw new Error("no resume");
      return startPrediction(resumeId, jd);
    },
  });
}

/** The same request, for a caller that shows the questions returned at once (`data`). */
export function usePredictResumeQuestions(resumeId: string | number | undefined) {
  return useStartPrediction(resumeId);
}

export function usePredictionRecords(page: number, size: number, options: { enabled?: boolean } = {}) {
  return useQuery({
    queryKey: predictionRecordsKey(page, size),
    queryFn: async () => {
      const reply = await apiRequest<Partial<PredictionRecordsReply>>({ method: "GET", url: "/prediction/record", params: { page, size } });
      return { list: Array.isArray(reply.data.list) ? reply.data.list : [], total: Number(reply.data.total) || 0 };
    },
    enabled: options.enabled ?? true,
    placeholderData: (previous) => previous,
    // Poll only while a record on this page is still being prepared.
    refetchInterval: (query) =>
      query.state.data?.list.some((record) => isPredictionInProgress(record.status)) ? PREDICTION_POLL_MS : false,
  });
}

export function usePredictionDetail(
  id: string,
  options: { enabled?: boolean; refetchInterval?: number | false | ((data: PredictionDetail | undefined) => number | false) } = {},
) {
  const interval = options.refetchInterval;
  return useQuery({
    queryKey: predictionDetailKey(id),
    queryFn: async () => (await apiRequest<PredictionDetail>({ method: "GET", url: `/prediction/${encodeURIComponent(id)}/detail` })).data,
    enabled: options.enabled ?? id !== "",
    refetchInterval: typeof interval === "function" ? (query) => interval(query.state.data) : interval,
  });
}
