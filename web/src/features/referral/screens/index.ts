export { SharePage } from "./SharePage";
export { CommissionWalletPage } from "./CommissionWalletPage";
