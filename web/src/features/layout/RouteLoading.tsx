import { useTranslation } from "react-i18next";

export function RouteLoading() {
  const { t } = useTranslation();
  return (
    <div role="status" className="flex min-h-48 items-center justify-center text-sm text-muted-foreground">
      {t("interview.loading")}
    </div>
  );
}
