import { useEffect, useMemo, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import {
  ArrowRight,
  BookOpen,
  Camera,
  ChevronRight,
  ClipboardList,
  Crown,
  FileText,
  History,
  Library,
  Lightbulb,
  LifeBuoy,
  MessagesSquare,
  Mic,
  Monitor,
  Quote,
  type LucideIcon,
} from "lucide-react";
import { useUserInfo, type UserInfo } from "@/api";
import { getEndpointConfig } from "@/config";
import { useAuth } from "@/features/auth";
import { isDesktopShell, PageContainer, useIsMobileWeb, useStartDialogs } from "@/features/layout";
import { SUPPORT_EMAIL } from "@/lib/supportContact";
import { mergeClassNames } from "@/lib/utils";
import { Link } from "@/router";
import { OutsideLink } from "./HomeLinks";
import { chooseMotivation, motivationPhrases, openingMotivation, releaseOpeningMotivation } from "./motivation";

type FeatureKey = "aiInterview" | "aiWrittenTest" | "mockInterview" | "resumeManagement" | "knowledgeBase" | "prediction";

/** The phrase list of the current language; empty when the catalogue holds something else. */
function usePhrases(): string[] {
  const { t } = useTranslation();
  return motivationPhrases(t("home.motivational.phrases", { returnObjects: true }));
}

function useMotivation(): string {
  const phrases = usePhrases();
  // Chosen once per visit (the first visit of a page load keeps the one its first screen already
  // showed); the modulo keeps it valid if the language (and list) changes.
  const [index] = useState(() => openingMotivation(phrases.length) ?? chooseMotivation(phrases.length));
  useEffect(() => releaseOpeningMotivation(), []);
  return phrases.length > 0 ? phrases[index % phrases.length] : "";
}

function SectionHeading({ id, children }: { id?: string; children: ReactNode }) {
  return (
    <h2 id={id} className="mb-3 text-sm font-semibold uppercase tracking-wide text-muted-foreground">
      {children}
    </h2>
  );
}

interface StartCard {
  key: "aiInterview" | "aiWrittenTest" | "mockInterview";
  icon: LucideIcon;
  primary?: boolean;
  action: { onClick: () => void } | { to: string };
}

function cardBody(icon: LucideIcon, title: string, description: string, end: ReactNode, primary: boolean, compact: boolean) {
  const Icon = icon;
  return (
    <>
      <span
        className={mergeClassNames(
          "flex shrink-0 items-center justify-center rounded-xl",
          compact ? "h-9 w-9" : "h-11 w-11",
          primary ? "bg-white/20 text-white" : "bg-primary/10 text-primary",
        )}
      >
        <Icon className={compact ? "h-5 w-5" : "h-6 w-6"} aria-hidden="true" />
      </span>
      <span className="min-w-0 flex-1">
        <span className={mergeClassNames("block font-semibold", compact ? "text-sm" : "text-base")}>{title}</span>
        <span
          className={mergeClassNames(
            "mt-1 block text-sm",
            compact && "text-xs",
            primary ? "text-white/85" : "text-muted-foreground",
          )}
        >
          {description}
        </span>
      </span>
      {end}
    </>
  );
}

export function HomePage() {
  const { t } = useTranslation();
  const { isAuthenticated } = useAuth();
  const compact = useIsMobileWeb();
  const desktop = isDesktopShell();
  const { startInterview, startWrittenTest } = useStartDialogs();
  const user = useUserInfo<UserInfo>({ query: { enabled: isAuthenticated } });
  const motivation = useMotivation();

  const feature = (key: FeatureKey, part: "title" | "description") =>
    key === "prediction" && part === "title"
      ? t("nav.prediction")
      : t(`home.${compact ? "mobileFeatures" : "features"}.${key}.${part}`);

  const name = isAuthenticated ? user.data?.user_name : undefined;
  const heading = name ? t("home.welcome", { username: name }) : t("home.welcomeGuest");
  const plan = !isAuthenticated
    ? t("home.plan.guest")
    : user.data?.is_member
      ? t("user.premiumMember")
      : t("user.regularMember");

  const startCards: StartCard[] = useMemo(
    () => [
      { key: "aiInterview", icon: MessagesSquare, primary: true, action: { onClick: startInterview } },
      { key: "aiWrittenTest", icon: Camera, action: { onClick: startWrittenTest } },
      { key: "mockInterview", icon: Mic, action: { to: "/mock-interview" } },
    ],
    [startInterview, startWrittenTest],
  );

  const prepareCards: { key: FeatureKey; icon: LucideIcon; to: string }[] = [
    { key: "resumeManagement", icon: FileText, to: "/resume" },
    { key: "knowledgeBase", icon: Library, to: "/knowledge" },
    { key: "prediction", icon: Lightbulb, to: "/prediction" },
  ];

  const quickRows: { label: string; icon: LucideIcon; to: string }[] = [
    { label: t("home.features.interviewRecord.title"), icon: History, to: "/interview" },
    { label: t("home.quickAccess.assessments"), icon: ClipboardList, to: "/written-test" },
    { label: t("home.quickAccess.mock"), icon: Mic, to: "/mock-interview" },
    ...(desktop ? [] : [{ label: t("home.quickAccess.desktop"), icon: Monitor, to: "/client-download" }]),
  ];

  const cardClass = "rounded-2xl border bg-card text-card-foreground shadow-sm transition-colors";

  return (
    <PageContainer className="mx-auto w-full max-w-6xl space-y-6 md:space-y-8" data-testid="home-page">
      <div className="flex flex-col gap-4 md:flex-row md:items-end md:justify-between">
        <div className="min-w-0 space-y-1.5">
          <p className="text-xs font-semibold uppercase tracking-wider text-primary">{t("home.eyebrow")}</p>
          <h1 className="text-2xl font-semibold tracking-tight md:text-3xl" data-testid="home-heading">
            {heading}
          </h1>
          {motivation && (
            <p className="flex items-start gap-2 text-sm text-muted-foreground" data-testid="home-motivation">
              <Quote className="mt-0.5 h-3.5 w-3.5 shrink-0" aria-hidden="true" />
              <span>{motivation}</span>
            </p>
          )}
        </div>
        <Link
          to="/charge"
          className={mergeClassNames(cardClass, "flex shrink-0 items-center gap-3 px-4 py-3 hover:bg-accent md:min-w-56")}
          data-testid="home-plan"
        >
          <span className="flex h-9 w-9 items-center justify-center rounded-full bg-amber-400/15 text-amber-600 dark:text-amber-300">
            <Crown className="h-5 w-5" aria-hidden="true" />
          </span>
          <span className="min-w-0 flex-1">
            <span className="block text-sm font-semibold" data-testid="home-plan-name">
              {plan}
            </span>
            <span className="block text-xs text-primary">{t("home.plan.manage")}</span>
          </span>
          <ChevronRight className="h-4 w-4 text-muted-foreground" aria-hidden="true" />
        </Link>
      </div>

      <section aria-labelledby="home-sessions">
        <SectionHeading id="home-sessions">{t("home.sections.start")}</SectionHeading>
        <div className={mergeClassNames("grid gap-3", compact ? "grid-cols-2" : "md:grid-cols-3 md:gap-4")}>
          {startCards.map(({ key, icon, primary = false, action }) => {
            const className = mergeClassNames(
              cardClass,
              "flex text-left",
              compact ? "flex-col gap-2 p-3" : "flex-col gap-4 p-5",
              primary
                ? "border-transparent bg-gradient-to-br from-blue-600 to-violet-600 text-white hover:from-blue-600/90 hover:to-violet-600/90"
                : "hover:border-primary/40 hover:bg-accent/50",
              primary && compact && "col-span-2",
            );
            const end = (
              <span
                className={mergeClassNames(
                  "inline-flex items-center gap-1 text-sm font-medium",
                  primary ? "text-white" : "text-primary",
                )}
              >
                {t("home.start")}
                <ArrowRight className="h-4 w-4" aria-hidden="true" />
              </span>
            );
            const body = cardBody(icon, feature(key, "title"), feature(key, "description"), end, primary, compact);
            return "to" in action ? (
              <Link key={key} to={action.to} className={className} data-testid={`home-start-${key}`}>
                {body}
              </Link>
            ) : (
              <button key={key} type="button" onClick={action.onClick} className={className} data-testid={`home-start-${key}`}>
                {body}
              </button>
            );
          })}
        </div>
      </section>

      <div className="grid gap-6 lg:grid-cols-[minmax(0,1.6fr)_minmax(300px,1fr)] lg:gap-8">
        <section aria-labelledby="home-prepare">
          <SectionHeading id="home-prepare">{t("home.sections.prepare")}</SectionHeading>
          <div className={mergeClassNames("grid gap-3", compact && "grid-cols-3 gap-2")}>
            {prepareCards.map(({ key, icon, to }) => (
              <Link
                key={key}
                to={to}
                className={mergeClassNames(
                  cardClass,
                  "flex hover:border-primary/40 hover:bg-accent/50",
                  compact ? "flex-col items-start gap-2 p-3" : "items-center gap-3 p-4",
                )}
                data-testid={`home-prepare-${key}`}
              >
                {cardBody(
                  icon,
                  feature(key, "title"),
                  feature(key, "description"),
                  compact ? null : <ArrowRight className="h-4 w-4 shrink-0 text-muted-foreground" aria-hidden="true" />,
                  false,
                  compact,
                )}
              </Link>
            ))}
          </div>
        </section>

        <section aria-labelledby="home-quick-access">
          <SectionHeading id="home-quick-access">{t("home.sections.quickAccess")}</SectionHeading>
          <div className={mergeClassNames(cardClass, "divide-y overflow-hidden")}>
            {quickRows.map(({ label, icon: Icon, to }) => (
              <Link
                key={to + label}
                to={to}
                className="flex min-h-12 items-center gap-3 px-4 py-3 text-sm hover:bg-accent"
                data-testid={`home-quick-${to.slice(1)}`}
              >
                <Icon className="h-4 w-4 shrink-0 text-muted-foreground" aria-hidden="true" />
                <span className="min-w-0 flex-1 truncate">{label}</span>
                <ArrowRight className="h-4 w-4 shrink-0 text-muted-foreground" aria-hidden="true" />
              </Link>
            ))}
          </div>
          <div className="mt-3 flex flex-wrap gap-x-5 gap-y-2 px-1 text-sm">
            <OutsideLink
              href={`${getEndpointConfig().WWW_BASE_URL}/help/`}
              newTab
              className="inline-flex min-h-11 items-center gap-1.5 text-muted-foreground hover:text-foreground md:min-h-0"
              data-testid="home-user-guide"
            >
              <BookOpen className="h-4 w-4" aria-hidden="true" />
              {t("buttons.userManual")}
            </OutsideLink>
            <OutsideLink
              href={`mailto:${SUPPORT_EMAIL}`}
              className="inline-flex min-h-11 items-center gap-1.5 text-muted-foreground hover:text-foreground md:min-h-0"
              data-testid="home-contact-support"
            >
              <LifeBuoy className="h-4 w-4" aria-hidden="true" />
              {t("home.contactSupport.button")}
            </OutsideLink>
          </div>
        </section>
      </div>
    </PageContainer>
  );
}
