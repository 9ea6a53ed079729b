export { AccountPage } from "./AccountPage";
export { formatCredits } from "./account";
