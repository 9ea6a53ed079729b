import { useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { useMutation } from "@tanstack/react-query";
import { Plus, Trash2, Upload } from "lucide-react";
import { apiRequest, toUserErrorMessageOr, useResumeSaveMutation } from "@/api";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import { Textarea } from "@/components/ui/textarea";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { STATIC_GROWTH_TIERS } from "@/features/pricing";
import { useNavigate } from "@/router";
import { mergeClassNames } from "@/lib/utils";
import {
  RESUME_IMPORT_ACCEPT,
  RESUME_IMPORT_MODEL_KEY,
  draftFromImport,
  formatFileSize,
  isSupportedResumeFile,
  readImportReply,
} from "./importModel";
import { buildSaveRequest, canChangeWithinLimit, codePointLength, isNearLimit, newEducationRow, type ResumeRecord } from "./resumeModel";
import { useRefreshResumes } from "./useResumeData";

// POST /resume/import_file
export function useImportResumeFile() {
  return useMutation({
    mutationFn: async (file: File) => {
      const form = new FormData();
      form.append("file", file);
      form.append("model_key", RESUME_IMPORT_MODEL_KEY);
      const { data } = await apiRequest<unknown>({ method: "POST", url: "/resume/import_file", data: form });
      return readImportReply(data);
    },
  });
}

type ListKey = "work_experience" | "project_experience";

export interface ResumeImportDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  projectCharLimit?: number;
  experienceCountLimit?: number;
}

export function ResumeImportDialog({
  open,
  onOpenChange,
  projectCharLimit = STATIC_GROWTH_TIERS[0]?.resume?.single_project_max_chars ?? 200,
  experienceCountLimit = STATIC_GROWTH_TIERS[0]?.resume?.max_experience_count ?? 3,
}: ResumeImportDialogProps) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const refresh = useRefreshResumes();
  const parse = useImportResumeFile();
  const save = useResumeSaveMutation();
  const input = useRef<HTMLInputElement>(null);
  const [file, setFile] = useState<File | null>(null);
  const [draft, setDraft] = useState<ResumeRecord | null>(null);
  const [draftId, setDraftId] = useState<string | undefined>();
  const busy = parse.isPending || save.isPending;

  const forget = () => {
    setFile(null);
    setDraft(null);
    setDraftId(undefined);
    parse.reset();
    save.reset();
  };

  const choose = (chosen: File | undefined) => {
    if (!chosen) return;
    if (!isSupportedResumeFile(chosen.name)) {
      toast.error(t("resume.import.unsupportedFormat"));
      return;
    }
    setFile(chosen);
    setDraft(null);
    setDraftId(undefined);
  };

  const onParse = () => {
    if (!file) return void toast.error(t("resume.import.fileRequired"));
    parse.mutate(file, {
      onSuccess: ({ draft_id, parsed_resume }) => {
        setDraft(draftFromImport(parsed_resume, file.name));
        setDraftId(draft_id);
        toast.success(t("resume.import.parseSuccess"));
      },
      onError: (error) => toast.error(toUserErrorMessageOr(error, t("resume.import.parseFailed"))),
    });
  };

  const setEntry = (key: ListKey, index: number, value: string) => {
    if (!draft) return;
    if (!canChangeWithinLimit({ currentValue: draft[key][index] ?? "", nextValue: value, limit: projectCharLimit })) {
      toast.error(t("interfaceText.projectCapacity", { limit: projectCharLimit }));
      return;
    }
    setDraft({ ...draft, [key]: draft[key].map((e, i) => (i === index ? value : e)) });
  };

  const addEntry = (key: ListKey) => {
    if (!draft) return;
    if (draft[key].length >= experienceCountLimit) return void toast.error(t("resume.edit.errors.maxProject", { count: experienceCountLimit }));
    setDraft({ ...draft, [key]: [...draft[key], ""] });
  };

  const onSave = () => {
    if (!draft) return;
    const built = buildSaveRequest({ ...draft, id: 0 }, { charLimit: projectCharLimit, countLimit: experienceCountLimit });
    if (!built.ok) {
      const { key, ...values } = built.refusal;
      return void toast.error(t(key, values));
    }
    save.mutate(
      { ...built.request, ...(draftId ? { draft_id: draftId } : {}) },
      {
        onSuccess: (reply) => {
          toast.success(t("resume.import.saveSuccess"));
          void refresh();
          forget();
          onOpenChange(false);
          const id = Number((reply as { resume_id?: unknown }).resume_id);
          navigate(Number.isInteger(id) && id > 0 ? `/resume/${id}` : "/resume");
        },
        onError: (error) => toast.error(toUserErrorMessageOr(error, t("resume.import.saveFailed"))),
      },
    );
  };

  return (
    <Dialog
      open={open}
      onOpenChange={(next) => {
        if (busy) return;
        if (!next) forget();
        onOpenChange(next);
      }}
    >
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-2xl">
        <DialogHeader>
          <DialogTitle>{t("resume.import.title")}</DialogTitle>
        </DialogHeader>
        <button
          type="button"
          disabled={busy}
          onClick={() => input.current?.click()}
          onDragOver={(e) => e.preventDefault()}
          onDrop={(e) => {
            e.preventDefault();
            choose(e.dataTransfer.files[0]);
          }}
          className="flex flex-col items-center gap-2 rounded-lg border-2 border-dashed p-6 text-sm text-muted-foreground hover:border-primary"
        >
          <Upload className="h-6 w-6" />
          {file ? (
            <span className="text-foreground" data-testid="import-file">
              {file.name} · {formatFileSize(file.size)}
            </span>
          ) : (
            <span>{t("resume.import.dropHint")}</span>
          )}
        </button>
        <input
          ref={input}
          type="file"
          accept={RESUME_IMPORT_ACCEPT}
          className="hidden"
          data-testid="resume-import-input"
          onChange={(e) => {
            choose(e.target.files?.[0]);
            e.target.value = "";
          }}
        />
        {busy && <p className="text-sm text-muted-foreground">{t("resume.import.parsing")}</p>}
        {draft && (
          <div className="flex flex-col gap-3" data-testid="import-draft">
            <label className="flex flex-col gap-1 text-sm">
              {t("resume.edit.name")}
              <Input value={draft.name} disabled={busy} onChange={(e) => setDraft({ ...draft, name: e.target.value })} />
            </label>
            <div className="flex items-center justify-between">
              <span className="text-sm font-medium">{t("resume.edit.education")}</span>
              <Button size="sm" variant="outline" disabled={busy} onClick={() => setDraft({ ...draft, education: [...draft.education, newEducationRow()] })}>
                <Plus className="h-4 w-4" />
              </Button>
            </div>
            {draft.education.map((row, index) => (
              <div key={index} className="grid grid-cols-[1fr_1fr_6rem_auto] gap-2">
                {(["school", "major", "degree"] as const).map((field) => (
                  <Input
                    key={field}
                    aria-label={t(field === "degree" ? "resume.degree" : `resume.edit.${field}`)}
                    value={row[field]}
                    disabled={busy}
                    onChange={(e) =>
                      setDraft({ ...draft, education: draft.education.map((x, i) => (i === index ? { ...x, [field]: e.target.value } : x)) })
                    }
                  />
                ))}
                <Button size="icon" variant="ghost" disabled={busy} onClick={() => setDraft({ ...draft, education: draft.education.filter((_, i) => i !== index) })}>
                  <Trash2 className="h-4 w-4" />
                </Button>
              </div>
            ))}
            {(["work_experience", "project_experience"] as const).map((key) => (
              <div key={key} className="flex flex-col gap-2">
                <div className="flex items-center justify-between">
                  <span className="text-sm font-medium">{t(key === "work_experience" ? "resume.edit.workExperience" : "resume.edit.projectExperience")}</span>
                  <Button size="sm" variant="outline" disabled={busy} onClick={() => addEntry(key)}>
                    <Plus className="h-4 w-4" />
                  </Button>
                </div>
                {draft[key].map((entry, index) => (
                  <div key={index}>
                    <Textarea rows={3} value={entry} disabled={busy} onChange={(e) => setEntry(key, index, e.target.value)} />
                    <div className="flex items-center justify-between text-xs">
                      <span className={mergeClassNames("tabular-nums", isNearLimit(entry, projectCharLimit) && "text-destructive")}>
                        {codePointLength(entry)}/{projectCharLimit}
                      </span>
                      <Button size="sm" variant="ghost" disabled={busy} onClick={() => setDraft({ ...draft, [key]: draft[key].filter((_, i) => i !== index) })}>
                        <Trash2 className="h-4 w-4" />
                      </Button>
                    </div>
                  </div>
                ))}
              </div>
            ))}
          </div>
        )}
        <DialogFooter>
          <Button variant="outline" disabled={busy} onClick={onParse}>
            {t("resume.import.parse")}
          </Button>
          <Button disabled={busy || !draft} onClick={onSave}>
            {t("resume.import.save")}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
