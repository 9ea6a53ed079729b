import { useTranslation } from "react-i18next";
import { NotAvailableYetDialog } from "@/features/layout";

// The start-interview dialog takes this place; until then the route says so honestly.
export default function StartInterviewModal() {
  const { t } = useTranslation();
  return <NotAvailableYetDialog title={t("buttons.startInterview")} />;
}
