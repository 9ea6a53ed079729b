import { CommissionWalletPage } from "@/features/share";

export default CommissionWalletPage;
