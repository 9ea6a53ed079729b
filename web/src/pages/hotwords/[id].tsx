import { HotwordGroupDetailPage } from "@/features/hotwords";

export default HotwordGroupDetailPage;
