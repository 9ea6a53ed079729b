import { useTranslation } from "react-i18next";
import { FileSearch, History, Pencil, Trash2 } from "lucide-react";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { pageCardClass } from "@/features/layout";
import { DEGREE_OPTIONS, completionPercent, experienceCount, formatLocalMinute, isDiagnosable, isRich, type ResumeRecord } from "./resumeModel";

export interface ResumeCardProps {
  resume: ResumeRecord;
  onEdit: () => void;
  onDiagnose: () => void;
  onHistory: () => void;
  onDelete: () => void;
}

export function ResumeCard({ resume, onEdit, onDiagnose, onHistory, onDelete }: ResumeCardProps) {
  const { t } = useTranslation();
  const degreeLabel = (degree: string) => {
    const option = DEGREE_OPTIONS.find((o) => o.value === degree);
    return option ? t(option.key) : degree || t("resume.degree");
  };
  return (
    <article className={`${pageCardClass} flex min-w-0 flex-col gap-3 p-4`} data-testid="resume-card">
      <header className="flex flex-wrap items-center gap-2">
        <h3 className="min-w-0 flex-1 truncate text-base font-semibold">{resume.name}</h3>
        {resume.resume_type === 2 && <Badge variant="secondary">{t("resume.example")}</Badge>}
        {isRich(resume) && <Badge>{t("resume.rich")}</Badge>}
      </header>
      <p className="text-xs text-muted-foreground">{formatLocalMinute(resume.update_time)}</p>
      <div className="flex items-center justify-between text-sm">
        <span>{t("resume.list.completionValue", { value: completionPercent(resume) })}</span>
        <span className={isDiagnosable(resume) ? "text-emerald-600" : "text-muted-foreground"}>
          {isDiagnosable(resume) ? t("resume.list.diagnosisReady") : t("resume.list.needsExperience")}
        </span>
      </div>
      <div className="text-sm">
        <p className="text-muted-foreground">{t("resume.list.educationCount", { count: resume.education.length })}</p>
        {resume.education.slice(0, 2).map((row, i) => (
          <p key={i} className="truncate">
            {degreeLabel(row.degree)} · {row.school}
            {row.major ? ` / ${row.major}` : ""}
          </p>
        ))}
      </div>
      <div className="text-sm">
        <p className="text-muted-foreground">{t("resume.list.experienceCount", { count: experienceCount(resume) })}</p>
        <div className="hidden md:block">
          {[...resume.work_experience.slice(0, 2), ...resume.project_experience.slice(0, 2)].map((entry, i) => (
            <p key={i} className="truncate text-xs text-muted-foreground">
              {entry}
            </p>
          ))}
        </div>
      </div>
      <footer className="mt-auto flex flex-wrap gap-2">
        <Button size="sm" variant="outline" onClick={onEdit}>
          <Pencil className="h-4 w-4" />
          {t("resume.list.edit")}
        </Button>
        <Button size="sm" variant="outline" onClick={onDiagnose}>
          <FileSearch className="h-4 w-4" />
          {t("resume.list.diagnose")}
        </Button>
        <Button size="sm" variant="outline" onClick={onHistory}>
          <History className="h-4 w-4" />
          {t("resume.list.history")}
        </Button>
        {resume.resume_type !== 2 && (
          <Button size="sm" variant="ghost" onClick={onDelete} aria-label={t("resume.list.delete")}>
            <Trash2 className="h-4 w-4" />
          </Button>
        )}
      </footer>
    </article>
  );
}
