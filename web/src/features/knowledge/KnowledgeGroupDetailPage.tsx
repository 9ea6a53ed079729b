import { useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { useParams } from "react-router-dom";
import { toast } from "sonner";
import { ArrowLeft, Check, ChevronLeft, ChevronRight, FileText, MessagesSquare, Pencil, Plus, Search, Trash2, Upload, X } from "lucide-react";
import {
  useKnowledgeChunkDeleteMutation,
  useKnowledgeChunkList,
  useKnowledgeChunkUpsertMutation,
  useKnowledgeGroupUpsertMutation,
  useKnowledgeQaDeleteMutation,
  useKnowledgeQaInsertMutation,
  useKnowledgeQaList,
  useKnowledgeQaUpsertMutation,
} from "@/api/endpoints";
import { toUserErrorMessageOr } from "@/api/errors";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { Input } from "@/components/ui/input";
import { Skeleton } from "@/components/ui/skeleton";
import { CapacityBanner } from "@/features/capacity";
import { EmptyState, MobileHeaderAction, PageContainer, useIsMobileWeb } from "@/features/layout";
import { getPageCount, getPageWindow } from "@/lib/pagination";
import { Link } from "react-router-dom";
import { KnowledgeConfirmDialog } from "./KnowledgeConfirmDialog";
import { KnowledgeImportDialog } from "./KnowledgeImportDialog";
import { KnowledgeItemFields, checkKnowledgeItem } from "./KnowledgeItemFields";
import { normalizeKnowledgeType } from "./knowledgeGroups";
import {
  KNOWLEDGE_PAGE_SIZE,
  KNOWLEDGE_SEARCH_DEBOUNCE_MS,
  buildKnowledgeItems,
  formatKnowledgeTime,
  getKnowledgeEmptyState,
  getRemainingKnowledgeSlots,
  type KnowledgeChunkRow,
  type KnowledgeItem,
  type KnowledgeQaRow,
} from "./knowledgeItems";
import { listOf, useKnowledgeGroups, useRefreshKnowledge } from "./useKnowledgeData";

type Editing = { item: KnowledgeItem; question: string; answer: string };

export function KnowledgeGroupDetailPage() {
  const phone = useIsMobileWeb();
  const { t } = useTranslation();
  const { id } = useParams();
  const groupId = Number(id);
  const { groups, list: groupList, limits, growth } = useKnowledgeGroups();
  const group = groupList.find((g) => g.id === groupId);
  const type = group ? normalizeKnowledgeType(group.knowledge_type) : null;
  const kind = type === "document" ? "chunk" : type === "qa" ? "qa" : null;
  const refresh = useRefreshKnowledge();

  // Search: the typed text becomes the keyword 500 ms after the last change, never while an input method composes.
  const [searchText, setSearchText] = useState("");
  const [keyword, setKeyword] = useState("");
  const [composing, setComposing] = useState(false);
  useEffect(() => {
    if (composing) return;
    const timer = setTimeout(() => setKeyword(searchText.trim()), KNOWLEDGE_SEARCH_DEBOUNCE_MS);
    return () => clearTimeout(timer);
  }, [searchText, composing]);

  // The page belongs to the list it was chosen in: another group, kind or keyword starts at page 1.
  const listKey = `${groupId}|${kind}|${keyword}`;
  const [paging, setPaging] = useState({ key: listKey, page: 1 });
  const page = paging.key === listKey ? paging.page : 1;
  const params = { page, size: KNOWLEDGE_PAGE_SIZE, group_id: groupId, ...(keyword ? { keyword } : {}) };
  const qa = useKnowledgeQaList<{ list?: KnowledgeQaRow[]; total?: number }>(params, { query: { enabled: kind === "qa", placeholderData: (prev) => prev } });
  const chunks = useKnowledgeChunkList<{ list?: KnowledgeChunkRow[]; total?: number }>(params, {
    query: { enabled: kind === "chunk", placeholderData: (prev) => prev },
  });
  const active = kind === "chunk" ? chunks : qa;
  const { list: rows, count } = listOf<KnowledgeQaRow & KnowledgeChunkRow>(active.data);
  const items = useMemo(
    () => (kind === "chunk" ? buildKnowledgeItems([], rows) : kind === "qa" ? buildKnowledgeItems(rows, []) : []),
    [kind, rows],
  );
  const pageCount = getPageCount(count, KNOWLEDGE_PAGE_SIZE);
  const goTo = (next: number) => setPaging({ key: listKey, page: Math.min(Math.max(1, next), pageCount) });
  useEffect(() => {
    if (active.isSuccess && !active.isFetching && page > pageCount) setPaging({ key: listKey, page: pageCount });
  }, [active.isSuccess, active.isFetching, page, pageCount, listKey]);

  // The group's own count, not the filtered one, decides whether it is full.
  const groupCount = group ? (kind === "chunk" ? group.chunk_count ?? 0 : group.qa_count ?? 0) : 0;
  const itemCount = keyword ? groupCount : Math.max(groupCount, count);
  const full = getRemainingKnowledgeSlots(itemCount, limits.maxItems) === 0;
  const maxChars = limits.maxChars;

  const [adding, setAdding] = useState(false);
  const [importing, setImporting] = useState(false);
  const [draft, setDraft] = useState({ question: "", answer: "" });
  const [editing, setEditing] = useState<Editing | null>(null);
  const [deleting, setDeleting] = useState<KnowledgeItem | null>(null);
  const [renaming, setRenaming] = useState<string | null>(null);
  const renameRef = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (renaming !== null) renameRef.current?.select();
    // Only on entering rename mode.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [renaming !== null]);

  const qaInsert = useKnowledgeQaInsertMutation();
  const qaUpsert = useKnowledgeQaUpsertMutation();
  const chunkUpsert = useKnowledgeChunkUpsertMutation();
  const qaDelete = useKnowledgeQaDeleteMutation();
  const chunkDelete = useKnowledgeChunkDeleteMutation();
  const rename = useKnowledgeGroupUpsertMutation();
  const failed = (error: unknown) => toast.error(toUserErrorMessageOr(error, t("knowledge.import.unknownError")));

  const refuse = (problem: "blank" | "tooLong") =>
    toast.error(
      problem === "blank"
        ? t(kind === "qa" ? "knowledge.detail.qaRequired" : "knowledge.detail.documentRequired")
        : t("interfaceText.knowledgeCharCapacity", { limit: maxChars }),
    );

  const openAdd = () => {
    if (full) return void toast.error(t("interfaceText.knowledgeItemCapacity", { limit: limits.maxItems }));
    setDraft({ question: "", answer: "" });
    setAdding(true);
  };
  const saveAdd = () => {
    if (!kind) return;
    if (full) return void toast.error(t("interfaceText.knowledgeItemCapacity", { limit: limits.maxItems }));
    const problem = checkKnowledgeItem(kind, draft.question, draft.answer, maxChars);
    if (problem) return refuse(problem);
    const done = {
      onSuccess: () => {
        refresh(groupId);
        setAdding(false);
        setDraft({ question: "", answer: "" });
      },
      onError: failed,
    };
    if (kind === "qa") qaInsert.mutate({ group_id: groupId, question: draft.question.trim(), answer: draft.answer.trim() }, done);
    else chunkUpsert.mutate({ group_id: groupId, content: draft.answer.trim() }, done);
  };
  const saveEdit = () => {
    if (!editing || !kind) return;
    const problem = checkKnowledgeItem(kind, editing.question, editing.answer, maxChars);
    if (problem) return refuse(problem);
    const done = { onSuccess: () => (refresh(groupId), setEditing(null)), onError: failed };
    if (kind === "qa") qaUpsert.mutate({ id: editing.item.id, question: editing.question.trim(), answer: editing.answer.trim() }, done);
    else chunkUpsert.mutate({ id: editing.item.id, content: editing.answer.trim() }, done);
  };
  const confirmDelete = () => {
    if (!deleting) return;
    const done = { onSuccess: () => (refresh(groupId), setDeleting(null)) };
    (kind === "chunk" ? chunkDelete : qaDelete).mutate({ ids: [deleting.id] }, done);
  };
  const saveRename = () => {
    const name = (renaming ?? "").trim();
    if (!name || !group) return;
    if (name === group.group_name) return setRenaming(null);
    rename.mutate({ id: group.id, group_name: name }, { onSuccess: () => (refresh(), setRenaming(null)), onError: failed });
  };

  const addPending = qaInsert.isPending || (chunkUpsert.isPending && !editing);
  const addReady = kind === "qa" ? draft.question.trim() && draft.answer.trim() : draft.answer.trim();
  const limitHint = full ? t("knowledge.detail.limitReached", { max: limits.maxItems }) : undefined;
  const empty = getKnowledgeEmptyState(kind ?? "all", keyword);
  const groupName = group?.group_name || t("knowledge.detail.empty.defaultGroupName");

  // On phones the buttons sit in the top bar, their labels dropped on the narrowest screens.
  const label = phone ? "max-[389px]:sr-only" : undefined;
  const headerButtons = kind && (
    <>
      <Button
        variant="outline"
        size={phone ? "sm" : "default"}
        className={phone ? "px-2.5" : undefined}
        disabled={full}
        title={limitHint}
        aria-label={t("knowledge.import.openButton")}
        data-testid="knowledge-import-open"
        onClick={() => setImporting(true)}
      >
        <Upload className="size-4" />
        <span className={label}>{t("knowledge.import.openButton")}</span>
      </Button>
      <Button
        size={phone ? "sm" : "default"}
        className={phone ? "px-2.5" : undefined}
        disabled={full}
        title={limitHint}
        aria-label={t(kind === "qa" ? "knowledge.detail.addQa" : "knowledge.detail.addDocument")}
        onClick={openAdd}
      >
        <Plus className="size-4" />
        <span className={label}>{t(kind === "qa" ? "knowledge.detail.addQa" : "knowledge.detail.addDocument")}</span>
      </Button>
    </>
  );

  return (
    <PageContainer>
      <div className="mb-4 flex flex-wrap items-center gap-3">
        <Link to="/knowledge" className="flex items-center gap-1 text-sm text-muted-foreground hover:text-foreground">
          <ArrowLeft className="size-4" />
          {t("knowledge.detail.back")}
        </Link>
        {type === "document" ? <FileText className="size-5 text-blue-500" /> : <MessagesSquare className="size-5 text-emerald-500" />}
        {renaming !== null ? (
          <div className="flex items-center gap-1">
            <Input
              ref={renameRef}
              autoFocus
              className="h-8 w-56"
              value={renaming}
              maxLength={100}
              aria-label={t("knowledge.rename")}
              onChange={(e) => setRenaming(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === "Enter" && !e.nativeEvent.isComposing) saveRename();
                if (e.key === "Escape") setRenaming(null);
              }}
            />
            <Button size="icon" variant="ghost" aria-label={t("knowledge.detail.save")} onClick={saveRename}>
              <Check className="size-4" />
            </Button>
            <Button size="icon" variant="ghost" aria-label={t("knowledge.detail.cancel")} onClick={() => setRenaming(null)}>
              <X className="size-4" />
            </Button>
          </div>
        ) : (
          <h1 className="flex items-center gap-1 text-xl font-semibold">
            {groups.isLoading ? <Skeleton className="h-6 w-40" /> : group?.group_name ?? t("knowledge.detail.title")}
            {group && (
              <Button size="icon" variant="ghost" aria-label={t("knowledge.rename")} onClick={() => setRenaming(group.group_name)}>
                <Pencil className="size-4" />
              </Button>
            )}
          </h1>
        )}
        {type && <Badge variant="secondary">{t(`knowledge.types.${type}`)}</Badge>}
        {kind && (
          <Badge variant="outline">
            {t(kind === "chunk" ? "knowledge.detail.tabs.chunks" : "knowledge.detail.tabs.qa")} {count}
          </Badge>
        )}
        {phone ? <MobileHeaderAction className="max-w-[14rem] gap-1">{headerButtons}</MobileHeaderAction> : <div className="ml-auto flex gap-2">{headerButtons}</div>}
      </div>

      <CapacityBanner
        className="mb-4"
        title={t("interfaceText.knowledgeFull")}
        description={t("interfaceText.knowledgeFullHint")}
        current={itemCount}
        limit={limits.maxItems}
        currentTier={growth.data?.current_tier}
        nextTier={growth.data?.next_tier}
      />
      {full && <p className="mb-2 text-sm text-amber-600">{limitHint}</p>}

      <div className="relative mb-4">
        <Search className="absolute left-3 top-1/2 size-4 -translate-y-1/2 text-muted-foreground" />
        <Input
          className="pl-9"
          value={searchText}
          placeholder={t("knowledge.detail.searchPlaceholder")}
          aria-label={t("knowledge.detail.searchPlaceholder")}
          onChange={(e) => setSearchText(e.target.value)}
          onCompositionStart={() => setComposing(true)}
          onCompositionEnd={(e) => {
            setSearchText(e.currentTarget.value);
            setComposing(false);
          }}
        />
      </div>

      {groups.isLoading || (kind && active.isLoading) ? (
        <div className="space-y-3">
          {Array.from({ length: 4 }, (_, i) => (
            <Skeleton key={i} className="h-24 rounded-xl" />
          ))}
        </div>
      ) : items.length === 0 ? (
        <EmptyState
          title={t(empty.titleKey)}
          description={t(empty.descriptionKey, { groupName })}
          action={
            empty.buttons !== "none" && kind ? (
              <div className="flex flex-wrap justify-center gap-2">
                <Button disabled={full} title={limitHint} onClick={openAdd}>
                  {t(empty.buttons === "chunk" ? "knowledge.detail.empty.chunkCreateButton" : "knowledge.detail.empty.createButton")}
                </Button>
                <Button variant="outline" disabled={full} title={limitHint} data-testid="knowledge-import-open" onClick={() => setImporting(true)}>
                  <Upload className="size-4" />
                  {t("knowledge.import.openButton")}
                </Button>
              </div>
            ) : undefined
          }
        />
      ) : (
        <ul className="space-y-3">
          {items.map((item) => {
            const isEditing = editing?.item.key === item.key;
            return (
              <li key={item.key} data-testid="knowledge-item" className={`rounded-xl border bg-card p-4 ${isEditing ? "outline outline-2 outline-primary" : ""}`}>
                {isEditing && editing ? (
                  <div className="space-y-2">
                    <KnowledgeItemFields
                      kind={item.type}
                      question={editing.question}
                      answer={editing.answer}
                      maxChars={maxChars}
                      onChange={(question, answer) => setEditing({ ...editing, question, answer })}
                    />
                    <div className="flex justify-end gap-2">
                      <Button variant="outline" onClick={() => setEditing(null)}>
                        {t("knowledge.detail.cancel")}
                      </Button>
                      <Button
                        disabled={qaUpsert.isPending || chunkUpsert.isPending || !(item.type === "qa" ? editing.question.trim() && editing.answer.trim() : editing.answer.trim())}
                        onClick={saveEdit}
                      >
                        {t("knowledge.detail.save")}
                      </Button>
                    </div>
                  </div>
                ) : (
                  <div className="flex items-start gap-3">
                    <div className="min-w-0 flex-1">
                      <Badge variant="outline" className="mb-2">
                        {t(item.type === "qa" ? "knowledge.detail.badges.qa" : "knowledge.detail.badges.chunk")}
                      </Badge>
                      {item.title && <h3 className="mb-1 font-medium">{item.title}</h3>}
                      {/* Plain text: whatever an item holds is shown, never interpreted. */}
                      <p className="whitespace-pre-wrap break-words text-sm text-muted-foreground">{item.body}</p>
                      <p className="mt-2 text-xs text-muted-foreground">
                        {t("knowledge.detail.updatedAt")} {formatKnowledgeTime(item.updatedAt)}
                      </p>
                    </div>
                    <Button
                      size="icon"
                      variant="ghost"
                      aria-label={t("knowledge.detail.editContent")}
                      onClick={() => setEditing({ item, question: item.title, answer: item.body })}
                    >
                      <Pencil className="size-4" />
                    </Button>
                    <Button size="icon" variant="ghost" aria-label={t("knowledge.detail.deleteContent")} onClick={() => setDeleting(item)}>
                      <Trash2 className="size-4" />
                    </Button>
                  </div>
                )}
              </li>
            );
          })}
        </ul>
      )}

      {count > 0 && (
        <div className="mt-4 flex flex-wrap items-center justify-between gap-2 text-sm">
          <span className="text-muted-foreground">{t("knowledge.detail.paginationSummary", { current: page, total: pageCount, count })}</span>
          <div className="flex items-center gap-1">
            <Button size="sm" variant="outline" disabled={active.isFetching || page <= 1} onClick={() => goTo(page - 1)} aria-label={t("knowledge.detail.previousPage")}>
              <ChevronLeft className="size-4" />
            </Button>
            {getPageWindow(page, pageCount).map((n) => (
              <Button key={n} size="sm" variant={n === page ? "default" : "outline"} disabled={active.isFetching} onClick={() => goTo(n)}>
                {n}
              </Button>
            ))}
            <Button size="sm" variant="outline" disabled={active.isFetching || page >= pageCount} onClick={() => goTo(page + 1)} aria-label={t("knowledge.detail.nextPage")}>
              <ChevronRight className="size-4" />
            </Button>
          </div>
        </div>
      )}

      <Dialog open={adding} onOpenChange={setAdding}>
        <DialogContent className="max-w-lg">
          <DialogHeader>
            <DialogTitle>{t(kind === "qa" ? "knowledge.detail.createQaTitle" : "knowledge.detail.createDocumentTitle")}</DialogTitle>
            <DialogDescription>
              {t(kind === "qa" ? "knowledge.detail.createQaDescription" : "knowledge.detail.createDocumentDescription", { limit: maxChars })}
            </DialogDescription>
          </DialogHeader>
          {kind && (
            <KnowledgeItemFields
              kind={kind}
              question={draft.question}
              answer={draft.answer}
              maxChars={maxChars}
              onChange={(question, answer) => setDraft({ question, answer })}
            />
          )}
          <DialogFooter>
            <Button disabled={!addReady || addPending || full} onClick={saveAdd}>
              {t("knowledge.detail.create")}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      {type && group && (
        <KnowledgeImportDialog
          groupId={group.id}
          knowledgeType={type}
          open={importing}
          onOpenChange={setImporting}
          onImported={() => refresh(groupId)}
          currentContentCount={itemCount}
          maxContentCount={limits.maxItems}
          maxItemChars={maxChars}
        />
      )}

      <KnowledgeConfirmDialog
        open={deleting !== null}
        title={t("knowledge.detail.deleteTitle")}
        description={t("knowledge.detail.deleteDescription")}
        confirmLabel={t("knowledge.detail.confirmDelete")}
        pending={qaDelete.isPending || chunkDelete.isPending}
        onCancel={() => setDeleting(null)}
        onConfirm={confirmDelete}
      />
    </PageContainer>
  );
}
