// The invitation and commission screens; the rules they follow live in features/referral.
export { SharePage } from "./SharePage";
export { CommissionWalletPage } from "./CommissionWalletPage";
