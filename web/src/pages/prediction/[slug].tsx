import { PredictionDetailPage } from "@/features/prediction";

export default PredictionDetailPage;
