import { ResumePredictionPage } from "@/features/prediction";

export default ResumePredictionPage;
