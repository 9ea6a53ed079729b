import { useEffect, useMemo, useRef, useState, type DragEvent } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { CheckCircle2, Download, FileSpreadsheet, FileText, Loader2, Trash2, Upload } from "lucide-react";
import { apiClient } from "@/api/client";
import { toUserErrorMessage } from "@/api/errors";
import { DownloadFailedError, saveBlobAsDownload } from "@/platform/download";
import { useKnowledgeImportConfirmMutation } from "@/api/endpoints/knowledge";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { Input } from "@/components/ui/input";
import { Progress } from "@/components/ui/progress";
import { Textarea } from "@/components/ui/textarea";
import { DEFAULT_KNOWLEDGE_MAX_CHARS, DEFAULT_KNOWLEDGE_MAX_ITEMS, countCodePoints, cutToUnits, getRemainingKnowledgeSlots } from "./knowledgeItems";
import {
  KNOWLEDGE_TEMPLATE_FORMATS,
  chunkRowLength,
  formatFileSize,
  getFileFormat,
  getImportAccept,
  getImportFormats,
  getKnowledgeTemplateFileName,
  isValidChunkRow,
  isValidQaRow,
  pollImportTask,
  qaRowLength,
  taskProgress,
  type ImportChunkRow,
  type ImportQaRow,
  type ImportTask,
  type KnowledgeTemplateFormat,
} from "./knowledgeImport";

export interface KnowledgeImportDialogProps {
  groupId: number;
  knowledgeType: "qa" | "document";
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onImported?: () => void;
  currentContentCount: number;
  maxContentCount?: number;
  maxItemChars?: number;
}

interface ImportPreview {
  type?: "qa" | "document";
  source_file_name?: string;
  qa_pairs?: ImportQaRow[];
  chunks?: ImportChunkRow[];
  warnings?: string[];
}

interface ConfirmReply {
  inserted_count?: number;
  failed_items?: unknown[];
  total_count?: number;
  task_id?: string;
  status?: ImportTask["status"];
}

async function fetchImportTask(taskId: string): Promise<ImportTask> {
  const { data } = await apiClient.get<ImportTask>("/knowledge/import/task", { params: { task_id: taskId } });
  return data;
}

export function KnowledgeImportDialog({
  groupId,
  knowledgeType,
  open,
  onOpenChange,
  onImported,
  currentContentCount,
  maxContentCount = DEFAULT_KNOWLEDGE_MAX_ITEMS,
  maxItemChars = DEFAULT_KNOWLEDGE_MAX_CHARS,
}: KnowledgeImportDialogProps) {
  const { t } = useTranslation();
  const inputRef = useRef<HTMLInputElement>(null);
  const [file, setFile] = useState<File | null>(null);
  const [preview, setPreview] = useState<ImportPreview | null>(null);
  const [qaRows, setQaRows] = useState<ImportQaRow[]>([]);
  const [chunkRows, setChunkRows] = useState<ImportChunkRow[]>([]);
  const [dragging, setDragging] = useState(false);
  const [parsing, setParsing] = useState(false);
  const [task, setTask] = useState<ImportTask | null>(null);
  const confirm = useKnowledgeImportConfirmMutation<ConfirmReply>();

  const isDocument = knowledgeType === "document";
  const taskRunning = task?.status === "running";
  const busy = parsing || taskRunning || confirm.isPending;
  const remaining = getRemainingKnowledgeSlots(currentContentCount, maxContentCount);
  const validQa = useMemo(() => qaRows.filter(isValidQaRow), [qaRows]);
  const validChunks = useMemo(() => chunkRows.filter(isValidChunkRow), [chunkRows]);
  const validCount = isDocument ? validChunks.length : validQa.length;
  const overCapacity = preview !== null && validCount > remaining;
  const tooLong = isDocument ? chunkRows.some((r) => chunkRowLength(r) > maxItemChars) : qaRows.some((r) => qaRowLength(r) > maxItemChars);

  const reset = () => {
    setFile(null);
    setPreview(null);
    setQaRows([]);
    setChunkRows([]);
    setDragging(false);
    setParsing(false);
    setTask(null);
    confirm.reset();
  };
  const close = () => {
    reset();
    onOpenChange(false);
  };
  const requestClose = () => {
    if (taskRunning) return void toast.info(t("knowledge.import.taskStillRunning"));
    close();
  };

  const finishImport = (reply: { inserted_count?: number; failed_items?: unknown[] }) => {
    toast.success(t("knowledge.import.confirmSuccess", { count: reply.inserted_count ?? 0 }));
    if (reply.failed_items?.length) toast.warning(t("knowledge.import.partialFailed", { count: reply.failed_items.length }));
    onImported?.();
    close();
  };
  const finishRef = useRef(finishImport);
  finishRef.current = finishImport;

  // The timer chain belongs to the open dialog and to this one task.
  const taskId = task?.task_id;
  useEffect(() => {
    if (!open || !taskId || !taskRunning) return;
    return pollImportTask(
      { task_id: taskId, status: "running" },
      {
        fetchTask: fetchImportTask,
        onUpdate: (next) => {
          setTask(next);
          if (next.status === "success") finishRef.current(next);
          else if (next.status === "failed") {
            toast.error(t("knowledge.import.taskFailed", { message: next.error_message || t("knowledge.import.unknownError") }));
          }
        },
        onPollError: (error) => {
          console.error("Knowledge import task polling failed:", error);
          toast.error(t("knowledge.import.taskPollFailed"));
        },
        onGiveUp: (error) => console.error("Knowledge import task polling failed:", error),
      },
    );
    // Restarted only for another task or on reopening; each reply replaces `task` without restarting.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open, taskId, taskRunning]);

  const choose = (chosen: File | undefined) => {
    if (!chosen || busy) return;
    if (!getImportFormats(knowledgeType).includes(getFileFormat(chosen.name))) {
      return void toast.error(t("knowledge.import.unsupportedFormat"));
    }
    setFile(chosen);
    setPreview(null);
    setQaRows([]);
    setChunkRows([]);
    setTask(null);
  };
  const openPicker = () => {
    if (busy || !inputRef.current) return;
    inputRef.current.value = "";
    inputRef.current.click();
  };
  const onDrop = (e: DragEvent) => {
    e.preventDefault();
    setDragging(false);
    choose(e.dataTransfer.files?.[0]);
  };

  const runPreview = async () => {
    if (remaining === 0) return void toast.error(t("knowledge.detail.limitReached", { max: maxContentCount }));
    if (!file) return void toast.error(t("knowledge.import.fileRequired"));
    const form = new FormData();
    form.append("file", file);
    form.append("group_id", String(groupId));
    setParsing(true);
    try {
      const { data } = await apiClient.post<ImportPreview>("/knowledge/import/preview", form);
      setPreview(data);
      setQaRows((data.qa_pairs ?? []).map((r) => ({ question: r.question ?? "", answer: r.answer ?? "" })));
      setChunkRows((data.chunks ?? []).map((r) => ({ content: r.content ?? "" })));
      setTask(null);
      toast.success(t("knowledge.import.previewSuccess"));
    } catch (error) {
      console.error("Knowledge import preview failed:", error);
      toast.error(t("knowledge.import.previewFailed"));
    } finally {
      setParsing(false);
    }
  };

  const runConfirm = () => {
    if (!preview?.type || !preview.source_file_name) return;
    if (validCount === 0) return void toast.error(t(isDocument ? "knowledge.import.emptyChunks" : "knowledge.import.emptyQa"));
    if (validCount > remaining) return void toast.error(t("knowledge.import.limitExceeded", { count: validCount, remaining }));
    const longValid = isDocument ? validChunks.some((r) => chunkRowLength(r) > maxItemChars) : validQa.some((r) => qaRowLength(r) > maxItemChars);
    if (longValid) return void toast.error(t("interfaceText.knowledgeImportCapacity", { limit: maxItemChars }));
    const body =
      preview.type === "document"
        ? { group_id: groupId, type: preview.type, source_file_name: preview.source_file_name, chunks: validChunks }
        : { group_id: groupId, type: preview.type, source_file_name: preview.source_file_name, qa_pairs: validQa };
    confirm.mutate(body, {
      onSuccess: (reply) => {
        if (isDocument && reply?.task_id) {
          setTask({ ...reply, task_id: reply.task_id, status: reply.status ?? "running" });
          toast.info(t("knowledge.import.taskStarted", { count: reply.total_count ?? validChunks.length }));
          return;
        }
        finishImport(reply ?? {});
      },
      onError: (error) => {
        console.error("Knowledge import confirm failed:", error);
        toast.error(toUserErrorMessage(error) ?? t("knowledge.import.confirmFailed"));
      },
    });
  };

  const downloadTemplate = async (format: KnowledgeTemplateFormat) => {
    try {
      const reply = await apiClient.get<Blob>("/knowledge/import/template", { params: { format }, responseType: "blob" });
      const type = String(reply.headers["content-type"] ?? "") || "application/octet-stream";
      const blob = reply.data instanceof Blob && reply.data.type ? reply.data : new Blob([reply.data], { type });
      const saved = await saveBlobAsDownload(blob, getKnowledgeTemplateFileName(format));
      // A browser shows its own download notice; the host has told us the file is written.
      if (saved.where === "host") toast.success(t("knowledge.import.templateSaved", { fileName: saved.fileName }));
    } catch (error) {
      console.error("Knowledge import template download failed:", error);
      toast.error(t("knowledge.import.templateDownloadFailed"), {
        description: error instanceof DownloadFailedError ? error.message : undefined,
      });
    }
  };

  const fileState = parsing ? "Parsing" : preview ? "Parsed" : "Selected";
  const FileIcon = isDocument ? FileText : FileSpreadsheet;
  const rowCount = isDocument ? chunkRows.length : qaRows.length;
  const progress = task ? taskProgress(task) : 0;

  return (
    <Dialog open={open} onOpenChange={(next) => (next ? onOpenChange(true) : requestClose())}>
      <DialogContent className="max-h-[90vh] max-w-2xl overflow-y-auto" data-testid="knowledge-import-dialog">
        <DialogHeader>
          <DialogTitle className="flex items-center gap-2">
            {t("knowledge.import.title")}
            <Badge className={isDocument ? "bg-blue-100 text-blue-700 hover:bg-blue-100" : "bg-emerald-100 text-emerald-700 hover:bg-emerald-100"}>
              {t(isDocument ? "knowledge.import.documentMode" : "knowledge.import.qaMode")}
            </Badge>
          </DialogTitle>
          <DialogDescription>{t(isDocument ? "knowledge.import.documentDescription" : "knowledge.import.qaDescription")}</DialogDescription>
        </DialogHeader>

        <input
          ref={inputRef}
          type="file"
          hidden
          accept={getImportAccept(knowledgeType)}
          data-testid="knowledge-import-file"
          onChange={(e) => choose(e.target.files?.[0])}
        />
        <div
          role="button"
          tabIndex={0}
          aria-disabled={busy}
          aria-label={t(isDocument ? "knowledge.import.documentDropTitle" : "knowledge.import.qaDropTitle")}
          className={`rounded-xl border-2 border-dashed p-5 text-center transition-colors ${dragging ? "border-primary bg-primary/5" : "border-muted-foreground/30"} ${busy ? "cursor-default" : "cursor-pointer hover:border-primary"}`}
          onClick={openPicker}
          onKeyDown={(e) => (e.key === "Enter" || e.key === " ") && (e.preventDefault(), openPicker())}
          onDragOver={(e) => {
            e.preventDefault();
            if (!busy) setDragging(true);
          }}
          onDragLeave={() => setDragging(false)}
          onDrop={onDrop}
        >
          {!file ? (
            <div className="flex flex-col items-center gap-1">
              <Upload className="size-8 text-muted-foreground" />
              <p className="font-medium">{t(isDocument ? "knowledge.import.documentDropTitle" : "knowledge.import.qaDropTitle")}</p>
              <p className="text-sm text-muted-foreground">{t(isDocument ? "knowledge.import.documentDropDescription" : "knowledge.import.qaDropDescription")}</p>
            </div>
          ) : (
            <div className="flex items-center gap-3 text-left">
              <div className="relative">
                <FileIcon className="size-9 text-muted-foreground" />
                {parsing ? (
                  <Loader2 className="absolute -bottom-1 -right-1 size-4 animate-spin text-primary" />
                ) : (
                  <CheckCircle2 className="absolute -bottom-1 -right-1 size-4 text-emerald-600" />
                )}
              </div>
              <div className="min-w-0 flex-1">
                <div className="flex items-center gap-2">
                  <span className="truncate font-medium" data-testid="knowledge-import-file-name">{file.name}</span>
                  <Badge variant="outline">{t(`knowledge.import.file${fileState}`)}</Badge>
                </div>
                <p className="text-xs text-muted-foreground">
                  {formatFileSize(file.size)} · {t(`knowledge.import.file${fileState}Description`)}
                </p>
              </div>
              {!busy && <span className="text-sm text-primary">{t("knowledge.import.replaceFile")}</span>}
            </div>
          )}
        </div>

        {!isDocument && (
          <div className="flex flex-wrap items-center gap-3 rounded-lg bg-muted/50 p-3">
            <div className="min-w-0 flex-1">
              <p className="text-sm font-medium">{t("knowledge.import.templateTitle")}</p>
              <p className="text-xs text-muted-foreground">{t("knowledge.import.templateDescription")}</p>
            </div>
            {KNOWLEDGE_TEMPLATE_FORMATS.map((format) => (
              <Button key={format} size="sm" variant="outline" data-testid={`knowledge-template-${format}`} onClick={() => void downloadTemplate(format)}>
                <Download className="size-4" />
                {t(format === "xlsx" ? "knowledge.import.excelTemplate" : "knowledge.import.csvTemplate")}
              </Button>
            ))}
          </div>
        )}

        {preview?.warnings?.map((warning, i) => (
          <p key={i} className="rounded-md bg-amber-50 px-3 py-2 text-sm text-amber-700">
            {warning}
          </p>
        ))}
        {overCapacity && (
          <p className="rounded-md bg-red-50 px-3 py-2 text-sm text-red-700" role="alert">
            {t("knowledge.import.limitExceeded", { count: validCount, remaining })}
          </p>
        )}
        {tooLong && (
          <p className="rounded-md bg-amber-50 px-3 py-2 text-sm text-amber-700">{t("interfaceText.knowledgeImportCapacity", { limit: maxItemChars })}</p>
        )}

        {task && (
          <div className="rounded-lg border p-3 text-sm" data-testid="knowledge-import-task">
            {task.status === "running" ? (
              <div className="space-y-2">
                <p className="flex items-center gap-2">
                  <Loader2 className="size-4 animate-spin" />
                  {t("knowledge.import.taskRunning", { processed: task.processed_count ?? 0, total: task.total_count ?? 0 })}
                </p>
                <Progress value={progress} aria-label={t("knowledge.import.taskRunning", { processed: task.processed_count ?? 0, total: task.total_count ?? 0 })} />
              </div>
            ) : task.status === "failed" ? (
              <p className="text-red-700">
                {t("knowledge.import.taskFailed", { message: task.error_message || t("knowledge.import.unknownError") })}
              </p>
            ) : (
              <p className="text-emerald-700">{t("knowledge.import.taskCompleted")}</p>
            )}
          </div>
        )}

        {preview && (
          <div className="space-y-2">
            <div className="flex items-center justify-between text-sm">
              <span className="font-medium">{t(isDocument ? "knowledge.import.chunkPreview" : "knowledge.import.qaPreview", { count: rowCount })}</span>
              <span className="text-muted-foreground">{t("knowledge.import.remainingSlots", { count: remaining })}</span>
            </div>
            <div className="max-h-[360px] space-y-3 overflow-y-auto pr-1">
              {isDocument
                ? chunkRows.map((row, i) => {
                    const label = t("knowledge.import.chunkItem", { index: i + 1 });
                    return (
                      <div key={i} className="space-y-1 rounded-lg border p-3" data-testid="knowledge-import-row">
                        <RowHeader label={label} removeLabel={t("knowledge.import.removeRow")} disabled={busy} onRemove={() => setChunkRows(chunkRows.filter((_, j) => j !== i))} />
                        <Textarea
                          rows={4}
                          value={row.content}
                          maxLength={maxItemChars}
                          disabled={busy}
                          aria-label={`${label} ${t("knowledge.import.chunkContent")}`}
                          onChange={(e) => setChunkRows(chunkRows.map((r, j) => (j === i ? { content: cutToUnits(e.target.value, maxItemChars) } : r)))}
                        />
                        <p className={`text-right text-xs ${countCodePoints(row.content) > maxItemChars ? "text-amber-600" : "text-muted-foreground"}`}>
                          {t("knowledge.import.chunkContent")} {countCodePoints(row.content)}/{maxItemChars}
                        </p>
                      </div>
                    );
                  })
                : qaRows.map((row, i) => {
                    const label = t("knowledge.import.qaItem", { index: i + 1 });
                    const length = qaRowLength(row);
                    const edit = (patch: Partial<ImportQaRow>) =>
                      setQaRows(qaRows.map((r, j) => (j === i ? { ...r, ...patch } : r)));
                    return (
                      <div key={i} className="space-y-2 rounded-lg border p-3" data-testid="knowledge-import-row">
                        <RowHeader label={label} removeLabel={t("knowledge.import.removeRow")} disabled={busy} onRemove={() => setQaRows(qaRows.filter((_, j) => j !== i))} />
                        <Input
                          value={row.question}
                          maxLength={maxItemChars}
                          disabled={busy}
                          placeholder={t("knowledge.detail.questionPlaceholder")}
                          aria-label={`${label} ${t("knowledge.detail.questionPlaceholder")}`}
                          onChange={(e) => edit({ question: cutToUnits(e.target.value, maxItemChars) })}
                        />
                        <Textarea
                          rows={2}
                          value={row.answer}
                          maxLength={maxItemChars}
                          disabled={busy}
                          placeholder={t("knowledge.detail.answerPlaceholder")}
                          aria-label={`${label} ${t("knowledge.detail.answerPlaceholder")}`}
                          onChange={(e) => edit({ answer: cutToUnits(e.target.value, maxItemChars) })}
                        />
                        <p className={`text-right text-xs ${length > maxItemChars ? "text-amber-600" : "text-muted-foreground"}`}>
                          {length}/{maxItemChars}
                        </p>
                      </div>
                    );
                  })}
            </div>
          </div>
        )}

        <DialogFooter>
          <Button variant="outline" disabled={taskRunning} onClick={requestClose}>
            {t("knowledge.detail.cancel")}
          </Button>
          {preview ? (
            <Button disabled={confirm.isPending || taskRunning || validCount === 0 || overCapacity || tooLong} onClick={runConfirm}>
              {confirm.isPending && <Loader2 className="size-4 animate-spin" />}
              {t("knowledge.import.confirm")}
            </Button>
          ) : (
            <Button disabled={parsing || taskRunning} onClick={() => void runPreview()}>
              {parsing && <Loader2 className="size-4 animate-spin" />}
              {t("knowledge.import.preview")}
            </Button>
          )}
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

function RowHeader({ label, removeLabel, disabled, onRemove }: { label: string; removeLabel: string; disabled: boolean; onRemove: () => void }) {
  return (
    <div className="flex items-center justify-between">
      <span className="text-sm font-medium">{label}</span>
      <Button size="icon" variant="ghost" className="size-7" disabled={disabled} aria-label={`${removeLabel} ${label}`} onClick={onRemove}>
        <Trash2 className="size-4" />
      </Button>
    </div>
  );
}
