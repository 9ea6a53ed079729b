import { CommissionWalletPage } from "@/features/referral/screens";

export default CommissionWalletPage;
