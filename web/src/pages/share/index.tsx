import { SharePage } from "@/features/share";

export default SharePage;
