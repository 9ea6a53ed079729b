import { BellRing, Camera, Gauge, Lightbulb, ShieldCheck, type LucideIcon } from "lucide-react";
import { useTranslation } from "react-i18next";
import { pageCardClass } from "@/features/layout";
import { mergeClassNames } from "@/lib/utils";

const REASONS: readonly { key: string; icon: LucideIcon }[] = [
  { key: "screenshot", icon: Camera },
  { key: "stability", icon: Gauge },
  { key: "notifications", icon: BellRing },
  { key: "privacy", icon: ShieldCheck },
];

const SYSTEMS = ["windows", "macos", "linux"] as const;
const STEPS = ["step1", "step2", "step3", "step4"] as const;

/** Why to use the desktop app and how to install it: shown whatever the manifest said. */
export function ClientDownloadGuide() {
  const { t } = useTranslation();
  return (
    <>
      <section className={mergeClassNames(pageCardClass, "space-y-4 p-5 md:p-6")}>
        <div className="space-y-1">
          <h2 className="text-lg font-semibold">{t("clientDownload.whyClient.title")}</h2>
          <p className="text-sm text-muted-foreground">{t("clientDownload.whyClient.description")}</p>
        </div>
        <div className="grid gap-3 sm:grid-cols-2">
          {REASONS.map(({ key, icon: Icon }) => (
            <div key={key} className="flex gap-3 rounded-xl bg-muted/50 p-3">
              <Icon aria-hidden="true" className="mt-0.5 h-5 w-5 shrink-0 text-primary" />
              <div className="space-y-1">
                <h3 className="text-sm font-medium">{t(`clientDownload.whyClient.${key}.title`)}</h3>
                <p className="text-sm text-muted-foreground">{t(`clientDownload.whyClient.${key}.description`)}</p>
              </div>
            </div>
          ))}
        </div>
      </section>

      <section className={mergeClassNames(pageCardClass, "space-y-4 p-5 md:p-6")}>
        <div className="space-y-1">
          <h2 className="text-lg font-semibold">{t("clientDownload.installation.title")}</h2>
          <p className="text-sm text-muted-foreground">{t("clientDownload.installation.description")}</p>
        </div>
        <div className="grid gap-4 lg:grid-cols-3">
          {SYSTEMS.map((system) => (
            <div key={system} className="space-y-3">
              <h3 className="font-medium">{t(`clientDownload.platform.${system}`)}</h3>
              <ol className="space-y-3">
                {STEPS.map((step, index) => (
                  <li key={step} className="flex gap-3">
                    <span className="flex h-6 w-6 shrink-0 items-center justify-center rounded-full bg-primary/10 text-xs font-semibold text-primary">
                      {index + 1}
                    </span>
                    <div className="space-y-0.5">
                      <p className="text-sm font-medium">{t(`clientDownload.installation.${system}.${step}.title`)}</p>
                      <p className="text-sm text-muted-foreground">
                        {t(`clientDownload.installation.${system}.${step}.description`)}
                      </p>
                    </div>
                  </li>
                ))}
              </ol>
            </div>
          ))}
        </div>
        <div className="flex gap-3 rounded-xl border border-amber-500/40 bg-amber-500/10 p-3">
          <Lightbulb aria-hidden="true" className="mt-0.5 h-5 w-5 shrink-0 text-amber-600 dark:text-amber-400" />
          <div className="space-y-1">
            <p className="text-sm font-medium">{t("clientDownload.installation.tips.title")}</p>
            <p className="text-sm text-muted-foreground">{t("clientDownload.installation.tips.content")}</p>
          </div>
        </div>
        <p className="text-sm text-muted-foreground">{t("clientDownload.installation.afterInstall")}</p>
      </section>
    </>
  );
}
