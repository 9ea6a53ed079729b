export { AccountPage } from "./AccountPage";
export { formatCredits, withFromMe } from "./account";
