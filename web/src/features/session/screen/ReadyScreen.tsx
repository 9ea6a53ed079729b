import { useState } from "react";
import { useTranslation } from "react-i18next";
import { AudioLines, BookOpen, Laptop, Mic, Play } from "lucide-react";
import { QuestionSource } from "@/api/enums";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { PreStartCheck, ReadinessNotice } from "@/features/readiness";
import type { ScreenshotShortcutTexts } from "@/features/screenshots";
import { mergeClassNames } from "@/lib/utils";
import type { AudioMode } from "../audioPreferences";
import { ScreenshotGuide } from "./ScreenshotGuide";

export interface ReadyScreenProps {
  isInterview: boolean;
  mode: AudioMode;
  onModeChange(mode: AudioMode): void;
  /** Phones and tablets, where system audio cannot be shared. */
  handheld: boolean;
  systemAudioSupported: boolean;
  starting: boolean;
  onStart(): void;
  onAudioCheck(): void;
  shortcuts: ScreenshotShortcutTexts;
}

function ModeCard(props: {
  selected: boolean;
  disabled: boolean;
  icon: React.ReactNode;
  title: string;
  description: string;
  onSelect(): void;
  testId: string;
}) {
  return (
    <button
      type="button"
      role="radio"
      aria-checked={props.selected}
      disabled={props.disabled}
      onClick={props.onSelect}
      data-testid={props.testId}
      data-selected={props.selected}
      className={mergeClassNames(
        "flex flex-1 items-start gap-3 rounded-lg border p-3 text-left transition-colors disabled:cursor-not-allowed disabled:opacity-50",
        props.selected ? "border-primary bg-primary/5 ring-1 ring-primary" : "hover:bg-muted/50",
      )}
    >
      <span className="mt-0.5 text-primary [&_svg]:h-5 [&_svg]:w-5">{props.icon}</span>
      <span className="space-y-0.5">
        <span className="block text-sm font-medium">{props.title}</span>
        <span className="block text-xs text-muted-foreground">{props.description}</span>
      </span>
    </button>
  );
}

function UserGuide({ isInterview, shortcuts }: { isInterview: boolean; shortcuts: ScreenshotShortcutTexts }) {
  const { t } = useTranslation();
  const steps = isInterview
    ? [
        t("interview.detail.selectModeInPopup"),
        <>
          {t("interview.detail.clickBelow")} <strong>{t("interview.detail.startRecording")}</strong> {t("interview.detail.button")}
        </>,
        <>
          {t("interview.detail.followPromptClick")} <strong>{t("interview.detail.allow")}</strong> {t("interview.detail.grantPermissions")}
        </>,
      ]
    : [
        <>
          {t("interview.detail.clickBelow")} <strong>{t("interview.detail.startWrittenTest")}</strong> {t("interview.detail.button")}
        </>,
        t("interview.afterScreenshot"),
        t("interview.deepThinkTip"),
      ];
  return (
    <div className="space-y-3" data-testid="user-guide">
      <h3 className="text-sm font-semibold">{isInterview ? t("interview.detail.operationSteps") : t("interview.detail.basicUsageFlow")}</h3>
      <ol className="list-decimal space-y-1 pl-5 text-sm">
        {steps.map((step, index) => (
          <li key={index}>{step}</li>
        ))}
      </ol>
      <ScreenshotGuide shortcuts={shortcuts} isWrittenTest={!isInterview} />
      <p className="text-xs text-muted-foreground">{isInterview ? t("interview.detail.ensureMicrophoneAccess") : t("interview.networkTip")}</p>
    </div>
  );
}

/** Before the start: the mode choice, the checks and the start button. */
export function ReadyScreen(props: ReadyScreenProps) {
  const { t } = useTranslation();
  const [guideOpen, setGuideOpen] = useState(false);
  const { isInterview, mode } = props;
  const systemDisabled = props.handheld || !props.systemAudioSupported;
  return (
    <div className="flex min-h-0 flex-1 flex-col" data-testid="ready-screen">
      <div className="min-h-0 flex-1 space-y-4 overflow-y-auto pb-4">
        <ReadinessNotice />
        <p className="text-sm text-muted-foreground" data-testid="ready-text">
          {isInterview ? t("interview.readyText") : t("interview.writtenTestReadyText")}
        </p>
        {isInterview && (
          <div className="space-y-2">
            <h2 className="text-sm font-semibold">{t("interview.recordMode.title")}</h2>
            <div className="flex flex-col gap-2 sm:flex-row" role="radiogroup">
              <ModeCard
                testId="mode-card-1"
                selected={mode === 1}
                disabled={systemDisabled}
                icon={<Laptop />}
                title={t("interview.recordMode.onlineInterviewOnComputer")}
                description={
                  systemDisabled ? t("interview.recordMode.systemAudioUnsupported") : t("interview.recordMode.dualSourceDescription")
                }
                onSelect={() => props.onModeChange(1)}
              />
              <ModeCard
                testId="mode-card-2"
                selected={mode === 2}
                disabled={false}
                icon={<Mic />}
                title={props.handheld ? t("interview.recordMode.microphoneAssist") : t("interview.recordMode.onlineInterviewOtherDevice")}
                description={props.handheld ? t("interview.recordMode.bestForMobile") : t("interview.recordMode.singleSourceDescription")}
                onSelect={() => props.onModeChange(2)}
              />
            </div>
          </div>
        )}
        <PreStartCheck
          isWrittenTest={!isInterview}
          sourceMode={
            !isInterview
              ? QuestionSource.QuestionSourceWritten
              : mode === 1
                ? QuestionSource.QuestionSourceSystemVolume
                : QuestionSource.QuestionSourceMicrophone
          }
        />
      </div>
      <footer className="sticky bottom-0 flex flex-wrap items-center gap-2 border-t bg-background py-3">
        <Button onClick={props.onStart} disabled={props.starting} data-testid="start-session">
          <Play aria-hidden />
          {isInterview ? t("interview.detail.startRecording") : t("writtenTest.detail.startRecording")}
        </Button>
        {isInterview && (
          <Button variant="outline" onClick={props.onAudioCheck} data-testid="open-audio-check">
            <AudioLines aria-hidden />
            {t("interview.audioCheck.open")}
          </Button>
        )}
        <Button variant="ghost" onClick={() => setGuideOpen(true)} data-testid="open-user-guide">
          <BookOpen aria-hidden />
          {t("interview.detail.userGuide")}
        </Button>
      </footer>
      <Dialog open={guideOpen} onOpenChange={setGuideOpen}>
        <DialogContent data-testid="user-guide-dialog">
          <DialogHeader>
            <DialogTitle>{t("interview.detail.userGuide")}</DialogTitle>
          </DialogHeader>
          <UserGuide isInterview={isInterview} shortcuts={props.shortcuts} />
        </DialogContent>
      </Dialog>
    </div>
  );
}
