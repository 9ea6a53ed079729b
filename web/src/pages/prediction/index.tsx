import { PredictionPage } from "@/features/prediction";

export default PredictionPage;
