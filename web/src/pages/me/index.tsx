import { AccountPage } from "@/features/auth";

export default function MePage() {
  return <AccountPage />;
}
