import { useTranslation } from "react-i18next";
import { NotAvailableYetDialog } from "@/features/layout";

// The start-assessment dialog takes this place; until then the route says so honestly.
export default function StartWrittenTestModal() {
  const { t } = useTranslation();
  return <NotAvailableYetDialog title={t("buttons.startWrittenTest")} />;
}
