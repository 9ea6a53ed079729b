import { AccountPage } from "@/features/account";

export default function MePage() {
  return <AccountPage />;
}
