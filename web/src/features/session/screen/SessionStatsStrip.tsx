import { useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Briefcase, Building2, Clock, FileText, Languages, MessagesSquare, CheckCircle2, Timer, UserRound, Repeat } from "lucide-react";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { formatDuration } from "@/lib/formatDuration";
import { DEFAULT_SPEECH_LANGUAGES } from "@/features/speech";
import type { RecordDetail } from "../detailMessages";
import type { SessionStats } from "../sessionStats";

function Fact({ icon, label, value, testId }: { icon: ReactNode; label: string; value: ReactNode; testId: string }) {
  return (
    <div className="flex min-w-0 items-center gap-1.5 text-xs" data-testid={testId}>
      <span className="text-muted-foreground [&_svg]:h-3.5 [&_svg]:w-3.5">{icon}</span>
      <span className="text-muted-foreground">{label}</span>
      <span className="truncate font-medium" data-testid={`${testId}-value`}>
        {value}
      </span>
    </div>
  );
}

/** "MM-DD HH:mm" of a Unix time in seconds. */
export function formatStartTime(seconds: number | undefined): string {
  if (typeof seconds !== "number" || !Number.isFinite(seconds) || seconds <= 0) return "-";
  const date = new Date(seconds * 1000);
  const two = (n: number) => String(n).padStart(2, "0");
  return `${two(date.getMonth() + 1)}-${two(date.getDate())} ${two(date.getHours())}:${two(date.getMinutes())}`;
}

/** The record keeps the language's Chinese name; other interface languages see its English name. */
export function languageDisplayName(name: string | undefined, code: string | undefined, chinese: boolean): string {
  if (!name) return "-";
  if (chinese) return name;
  const known = DEFAULT_SPEECH_LANGUAGES.find((entry) => entry.name === name)?.name_en;
  if (known) return known;
  if (code) {
    try {
      return new Intl.DisplayNames(["en"], { type: "language" }).of(code.split("-")[0]) ?? name;
    } catch {
      return name;
    }
  }
  return name;
}

export interface SessionStatsStripProps {
  detail: RecordDetail;
  stats: SessionStats;
  isInterview: boolean;
}

export function SessionStatsStrip({ detail, stats, isInterview }: SessionStatsStripProps) {
  const { t, i18n } = useTranslation();
  const [jobDescOpen, setJobDescOpen] = useState(false);
  const info = detail.info ?? {};
  const jobDesc = info.job_desc?.trim() ?? "";
  return (
    <section className="flex flex-wrap items-center gap-x-4 gap-y-1.5 rounded-lg border bg-muted/30 px-3 py-2" data-testid="session-stats">
      <Fact icon={<MessagesSquare />} label={t("interview.qa")} value={stats.totalQuestions} testId="stat-total" />
      <Fact icon={<CheckCircle2 />} label={t("interview.valid")} value={stats.validAnswers} testId="stat-valid" />
      <Fact icon={<Building2 />} label={t("interview.targetCompany")} value={info.company || "-"} testId="stat-company" />
      <Fact icon={<Briefcase />} label={t("interview.targetPosition")} value={info.position || "-"} testId="stat-position" />
      <Fact
        icon={<Languages />}
        label={t("interview.language")}
        value={languageDisplayName(info.language_name, detail.language_code, i18n.language.startsWith("zh"))}
        testId="stat-language"
      />
      <Fact icon={<Clock />} label={t("interview.startTime")} value={formatStartTime(info.start_time)} testId="stat-start" />
      {isInterview && jobDesc !== "" && (
        <Button variant="link" size="sm" className="h-auto p-0 text-xs" onClick={() => setJobDescOpen(true)} data-testid="stat-job-desc">
          <FileText aria-hidden />
          {t("interview.jobDescFilled")}
        </Button>
      )}
      <Fact icon={<UserRound />} label={t("interview.interviewer")} value={stats.interviewerQuestions} testId="stat-interviewer" />
      <Fact
        icon={<Timer />}
        label={t("interview.avgResponse")}
        value={stats.avgResponseTime > 0 ? formatDuration(stats.avgResponseTime) : "-"}
        testId="stat-avg"
      />
      <Fact
        icon={<Repeat />}
        label={t("interview.continuousDialog")}
        value={`${stats.continuousDialogs} ${t("interview.times")}`}
        testId="stat-continuous"
      />
      <Dialog open={jobDescOpen} onOpenChange={setJobDescOpen}>
        <DialogContent data-testid="job-desc-dialog">
          <DialogHeader>
            <DialogTitle>{t("interview.jobDescDialogTitle")}</DialogTitle>
            <DialogDescription>{t("interview.jobDescDialogDescription")}</DialogDescription>
          </DialogHeader>
          <p className="max-h-[60vh] overflow-y-auto whitespace-pre-wrap text-sm">{jobDesc}</p>
        </DialogContent>
      </Dialog>
    </section>
  );
}
