import { HotwordCreatePage } from "@/features/hotwords";

export default HotwordCreatePage;
