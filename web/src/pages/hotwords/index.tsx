import { HotwordGroupsPage } from "@/features/hotwords";

export default HotwordGroupsPage;
