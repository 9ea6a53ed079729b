import { useTranslation } from "react-i18next";

export default function HomePage() {
  const { t } = useTranslation();
  return (
    <section data-testid="home-page" className="mx-auto max-w-3xl px-4 py-8 md:px-8">
      <p className="text-sm font-medium text-muted-foreground">{t("home.eyebrow")}</p>
      <h1 className="mt-1 text-2xl font-semibold tracking-tight">{t("home.welcomeGuest")}</h1>
    </section>
  );
}
