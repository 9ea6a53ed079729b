import { SharePage } from "@/features/referral/screens";

export default SharePage;
