export { PredictionPage } from "./PredictionPage";
export { PredictionDetailPage } from "./PredictionDetailPage";
export { ResumePredictionPage } from "./ResumePredictionPage";
export { PredictionStatusBadge } from "./StatusBadge";
export {
  useStartPrediction,
  usePredictResumeQuestions,
  usePredictionRecords,
  usePredictionDetail,
  predictionRecordsKey,
  predictionDetailKey,
  type PredictionRecord,
  type PredictionDetail,
  type PredictionStartReply,
} from "./usePrediction";
export {
  getPredictionStatusMeta,
  isPredictionInProgress,
  normalizePredictionQuestions,
  cutJobDescription,
  PREDICTION_PAGE_SIZE,
  PREDICTION_POLL_MS,
  JOB_DESCRIPTION_MAX,
  type PredictionQuestion,
  type PredictionStatusMeta,
} from "./predictionModel";
