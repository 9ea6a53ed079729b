import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { ArrowLeft, Plus, Save, Trash2 } from "lucide-react";
import { toUserErrorMessageOr, useResumeSaveMutation } from "@/api";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import { Textarea } from "@/components/ui/textarea";
import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
} from "@/components/ui/alert-dialog";
import { PageContainer, PageHeader, pageCardClass } from "@/features/layout";
import { useNavigate, useParams } from "@/router";
import { mergeClassNames } from "@/lib/utils";
import { useMediaQuery } from "@/lib/useMediaQuery";
import { PHONE_MEDIA_QUERY } from "@/platform/environment";
import { ResumeActionsMenu } from "./ResumeActionsMenu";
import {
  DEGREE_OPTIONS,
  EMPTY_RESUME,
  MAX_EDUCATION_ROWS,
  buildSaveRequest,
  canChangeWithinLimit,
  codePointLength,
  isNearLimit,
  newEducationRow,
  type ResumeRecord,
} from "./resumeModel";
import { useRefreshResumes, useResumeLimits, useResumes } from "./useResumeData";

type ListKey = "work_experience" | "project_experience";
type PendingDelete = { kind: "education"; index: number } | { kind: ListKey; index: number } | null;

/** The resume editor; slug "0" is a new resume, which becomes the saved one after its first save. */
export function ResumeEditorPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const narrow = useMediaQuery(PHONE_MEDIA_QUERY);
  const slug = useParams().slug ?? "0";
  const isNew = slug === "0";
  const { resumes } = useResumes();
  const limits = useResumeLimits();
  const refresh = useRefreshResumes();
  const save = useResumeSaveMutation();
  const [resume, setResume] = useState<ResumeRecord>(EMPTY_RESUME);
  const [loadedId, setLoadedId] = useState<string | null>(isNew ? "0" : null);
  const [pendingDelete, setPendingDelete] = useState<PendingDelete>(null);

  useEffect(() => {
    if (isNew) {
      if (loadedId !== "0") {
        setResume(EMPTY_RESUME);
        setLoadedId("0");
      }
      return;
    }
    if (loadedId === slug) return;
    const found = resumes.find((r) => r.id === Number(slug));
    // After the first save of a new resume the editor already holds the text; keep it.
    if (found && resume.id !== found.id) setResume(found);
    if (found) setLoadedId(slug);
  }, [isNew, slug, resumes, loadedId, resume.id]);

  const setList = (key: ListKey, index: number, value: string) => {
    const current = resume[key][index] ?? "";
    if (!canChangeWithinLimit({ currentValue: current, nextValue: value, limit: limits.charLimit })) {
      toast.error(t("interfaceText.projectCapacity", { limit: limits.charLimit }));
      return;
    }
    setResume((r) => ({ ...r, [key]: r[key].map((e, i) => (i === index ? value : e)) }));
  };

  const addEntry = (key: ListKey) => {
    if (resume[key].length >= limits.countLimit) {
      toast.error(t("resume.edit.errors.maxProject", { count: limits.countLimit }));
      return;
    }
    setResume((r) => ({ ...r, [key]: [...r[key], ""] }));
  };

  const addEducation = () => {
    if (resume.education.length >= MAX_EDUCATION_ROWS) {
      toast.error(t("resume.edit.errors.maxEducation", { count: MAX_EDUCATION_ROWS }));
      return;
    }
    setResume((r) => ({ ...r, education: [...r.education, newEducationRow()] }));
  };

  const confirmDelete = () => {
    if (!pendingDelete) return;
    const { kind, index } = pendingDelete;
    setResume((r) => ({ ...r, [kind]: (r[kind] as unknown[]).filter((_, i) => i !== index) }));
    setPendingDelete(null);
  };

  const onSave = () => {
    const built = buildSaveRequest(resume, limits);
    if (!built.ok) {
      const { key, ...values } = built.refusal;
      toast.error(t(key, values));
      return;
    }
    save.mutate(built.request, {
      onSuccess: (reply) => {
        toast.success(t("resume.edit.errors.saveSuccess"));
        void refresh();
        // A new resume takes the id the service gave it, so the next save updates it instead of
        // creating a second one.
        const id = Number((reply as { resume_id?: unknown }).resume_id ?? (reply as { id?: unknown }).id);
        if (resume.id === 0 && Number.isInteger(id) && id > 0) {
          setResume((r) => ({ ...r, id }));
          setLoadedId(String(id));
          navigate(`/resume/${id}`, { replace: true });
        }
      },
      onError: (error) => toast.error(toUserErrorMessageOr(error, t("resume.edit.errors.saveFailed"))),
    });
  };

  const lists: [ListKey, string][] = [
    ["work_experience", t("resume.edit.workExperience")],
    ["project_experience", t("resume.edit.projectExperience")],
  ];

  return (
    <PageContainer>
      <PageHeader
        title={isNew && resume.id === 0 ? t("resume.edit.createTitle") : t("resume.edit.editTitle")}
        action={
          <div className="flex items-center gap-2">
            {narrow && (
              <ResumeActionsMenu
                actions={[{ key: "back", label: t("resume.edit.back"), icon: <ArrowLeft />, onSelect: () => navigate("/resume") }]}
              />
            )}
            <Button variant="outline" className="hidden md:inline-flex" onClick={() => navigate("/resume")}>
              <ArrowLeft className="h-4 w-4" />
              {t("resume.edit.back")}
            </Button>
            <Button onClick={onSave} disabled={save.isPending} data-testid="resume-save">
              <Save className="h-4 w-4" />
              {t("resume.edit.save")}
            </Button>
          </div>
        }
      />
      <div className="mx-auto flex max-w-3xl flex-col gap-4">
        <section className={`${pageCardClass} p-4`}>
          <label className="flex flex-col gap-2 text-sm font-medium">
            {t("resume.edit.name")}
            <Input
              value={resume.name}
              maxLength={100}
              placeholder={t("resume.edit.namePlaceholder")}
              onChange={(e) => setResume((r) => ({ ...r, name: e.target.value }))}
            />
          </label>
        </section>

        <section className={`${pageCardClass} p-4`}>
          <div className="mb-3 flex items-center justify-between">
            <h2 className="font-semibold">{t("resume.edit.education")}</h2>
            <Button variant="outline" size="sm" onClick={addEducation}>
              <Plus className="h-4 w-4" />
              {t("resume.edit.addEducation")}
            </Button>
          </div>
          {resume.education.map((row, index) => (
            <div key={index} className="mb-2 grid grid-cols-1 gap-2 sm:grid-cols-[1fr_1fr_9rem_auto]">
              <Input
                aria-label={t("resume.edit.school")}
                placeholder={t("resume.edit.school")}
                value={row.school}
                onChange={(e) => setResume((r) => ({ ...r, education: r.education.map((x, i) => (i === index ? { ...x, school: e.target.value } : x)) }))}
              />
              <Input
                aria-label={t("resume.edit.major")}
                placeholder={t("resume.edit.major")}
                value={row.major}
                onChange={(e) => setResume((r) => ({ ...r, education: r.education.map((x, i) => (i === index ? { ...x, major: e.target.value } : x)) }))}
              />
              <select
                aria-label={t("resume.degree")}
                className="h-10 rounded-md border border-input bg-background px-2 text-sm"
                value={row.degree}
                onChange={(e) => setResume((r) => ({ ...r, education: r.education.map((x, i) => (i === index ? { ...x, degree: e.target.value } : x)) }))}
              >
                {DEGREE_OPTIONS.map((o) => (
                  <option key={o.value} value={o.value}>
                    {t(o.key)}
                  </option>
                ))}
              </select>
              <Button variant="ghost" size="icon" aria-label={t("resume.edit.delete")} onClick={() => setPendingDelete({ kind: "education", index })}>
                <Trash2 className="h-4 w-4" />
              </Button>
            </div>
          ))}
        </section>

        {lists.map(([key, title]) => (
          <section key={key} className={`${pageCardClass} p-4`} data-testid={`resume-${key}`}>
            <div className="mb-1 flex items-center justify-between">
              <h2 className="font-semibold">{title}</h2>
              <Button variant="outline" size="sm" onClick={() => addEntry(key)}>
                <Plus className="h-4 w-4" />
                {t("resume.edit.addExperience")}
              </Button>
            </div>
            <p className="mb-3 text-xs text-muted-foreground">{t("resume.edit.projectTip")}</p>
            {resume[key].map((entry, index) => (
              <div key={index} className="mb-3">
                <Textarea
                  rows={4}
                  value={entry}
                  aria-label={`${title} ${index + 1}`}
                  onChange={(e) => setList(key, index, e.target.value)}
                />
                <div className="mt-1 flex items-center justify-between text-xs">
                  <span
                    className={mergeClassNames(
                      "tabular-nums text-muted-foreground",
                      isNearLimit(entry, limits.charLimit) && "font-semibold text-destructive",
                    )}
                  >
                    {codePointLength(entry)}/{limits.charLimit}
                  </span>
                  <Button variant="ghost" size="sm" onClick={() => setPendingDelete({ kind: key, index })}>
                    <Trash2 className="h-4 w-4" />
                    {t("resume.edit.delete")}
                  </Button>
                </div>
              </div>
            ))}
          </section>
        ))}
      </div>

      <AlertDialog open={pendingDelete !== null} onOpenChange={(open) => !open && setPendingDelete(null)}>
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>
              {pendingDelete?.kind === "education"
                ? t("resume.edit.deleteConfirm", { index: pendingDelete.index + 1 })
                : t("resume.edit.deleteExperienceConfirm", { index: (pendingDelete?.index ?? 0) + 1 })}
            </AlertDialogTitle>
          </AlertDialogHeader>
          <AlertDialogFooter>
            <AlertDialogCancel>{t("resume.edit.cancel")}</AlertDialogCancel>
            <AlertDialogAction onClick={confirmDelete}>{t("resume.edit.confirmDelete")}</AlertDialogAction>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>
    </PageContainer>
  );
}
