import { useCallback } from "react";
import { BookOpen } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useLocation } from "react-router-dom";
import { Tabs, TabsList, TabsTrigger } from "@/components/ui/tabs";
import { useDesktopDownloadAction } from "@/features/downloads";
import { useStartInterviewModal } from "@/features/interviewStart";
import { PageContainer, isDesktopShell, shouldShowBottomTabs } from "@/features/layout";
import { RecordList, WIDE_SCREEN_QUERY, useSignInPrompt } from "@/features/records";
import { fetchSyncLink } from "@/features/sync";
import { useMediaQuery } from "@/lib/useMediaQuery";
import { mergeClassNames } from "@/lib/utils";
import { keepFromMe, useNavigate } from "@/router";
import { HubCard } from "./HubCard";
import { HubLinkRow } from "./HubLinkRow";
import { HUB_SECTIONS, type HubAction } from "./hubSections";
import { HUB_TABS, hubTextKey, normalizeHubTab, withHubTab, type HubTab } from "./hubTabs";
import { useStartWrittenTest } from "./useStartWrittenTest";

/** The way into live interviews, written tests and mock interviews at "/copilot". */
export function CopilotHubPage() {
  const { t } = useTranslation();
  const { pathname, search } = useLocation();
  const navigate = useNavigate();
  const tab = normalizeHubTab(new URLSearchParams(search).get("tab"));
  const wide = useMediaQuery(WIDE_SCREEN_QUERY);
  const compact = !wide && !isDesktopShell();
  const { guard, hide: hideSignIn, dialog: signInDialog } = useSignInPrompt();
  const { run: runDownload, dialog: downloadDialog } = useDesktopDownloadAction();
  const { open: openStartInterview } = useStartInterviewModal();
  const openStartWritten = useStartWrittenTest();
  const startInterview = useCallback(() => openStartInterview(), [openStartInterview]);

  const changeTab = (value: string) => {
    hideSignIn();
    // Replace, not push: switching tabs is not a step the Back button should walk through.
    navigate({ pathname, search: withHubTab(search, normalizeHubTab(value)) }, { replace: true });
  };

  const run = (action: HubAction) => {
    if (action.kind === "download") {
      void runDownload();
      return;
    }
    guard(() => {
      if (action.kind === "startInterview") startInterview();
      else navigate(keepFromMe(search, action.to));
    });
  };

  if (wide && tab === "interview") return <RecordList mode="interview" onCreate={startInterview} fetchSyncLink={fetchSyncLink} />;
  if (wide && tab === "written") return <RecordList mode="writtenTest" onCreate={openStartWritten} fetchSyncLink={fetchSyncLink} />;

  const section = HUB_SECTIONS[tab];
  const withTabBar = shouldShowBottomTabs(pathname, search);
  return (
    <PageContainer
      data-testid="copilot-hub-cards"
      className={mergeClassNames(withTabBar && "pb-[calc(5.25rem+env(safe-area-inset-bottom))]")}
    >
      <div className="mx-auto flex max-w-2xl flex-col gap-5">
        <header className="flex items-center gap-3">
          <div className="flex h-12 w-12 shrink-0 items-center justify-center rounded-2xl bg-gradient-to-br from-blue-500 to-emerald-500 text-white shadow-sm">
            <BookOpen aria-hidden="true" className="h-6 w-6" />
          </div>
          <div className="min-w-0">
            <h1 className="text-xl font-semibold md:text-2xl">{t("mobileCopilot.title")}</h1>
            {!compact && <p className="text-sm text-muted-foreground">{t("mobileCopilot.subtitle")}</p>}
          </div>
        </header>

        <Tabs value={tab} onValueChange={changeTab}>
          <TabsList className="grid w-full grid-cols-3">
            {HUB_TABS.map((value: HubTab) => (
              <TabsTrigger key={value} value={value} data-testid={`hub-tab-${value}`}>
                {t(`mobileCopilot.tabs.${value}`)}
              </TabsTrigger>
            ))}
          </TabsList>
        </Tabs>

        <section className="flex flex-col gap-4" data-testid={`hub-section-${tab}`}>
          <div className="space-y-1">
            <h2 className="text-lg font-semibold">{t(section.titleKey)}</h2>
            <p className="text-sm text-muted-foreground">{t(hubTextKey(section.descriptionPath, compact))}</p>
          </div>
          {section.cards.map((card) => (
            <HubCard key={card.id} card={card} compact={compact} onAction={() => run(card.action)} />
          ))}
          <HubLinkRow link={section.link} compact={compact} onAction={() => run(section.link.action)} />
        </section>
      </div>
      {signInDialog}
      {downloadDialog}
    </PageContainer>
  );
}
