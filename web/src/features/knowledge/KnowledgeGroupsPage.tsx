import { useState } from "react";
import { useTranslation } from "react-i18next";
import { useLocation } from "react-router-dom";
import { toast } from "sonner";
import { BookOpen, FileText, LogIn, MessagesSquare, Plus, Search, Trash2 } from "lucide-react";
import { useKnowledgeGroupDeleteMutation, useKnowledgeGroupUpsertMutation } from "@/api/endpoints";
import { toUserErrorMessageOr } from "@/api/errors";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { Input } from "@/components/ui/input";
import { Skeleton } from "@/components/ui/skeleton";
import { useAuth } from "@/features/auth";
import { EmptyState, PageContainer, PageHeader, hasFromMeFlag, isDesktopShell, useIsMobileWeb, withFromMePath } from "@/features/layout";
import { useNavigate } from "@/router";
import { KnowledgeConfirmDialog } from "./KnowledgeConfirmDialog";
import { KnowledgeGroupFields } from "./KnowledgeGroupFields";
import { getKnowledgeGroupStats, normalizeKnowledgeType, type KnowledgeGroup, type KnowledgeType } from "./knowledgeGroups";
import { filterAndSortKnowledgeGroups, formatKnowledgeTime, type KnowledgeGroupSort } from "./knowledgeItems";
import { useKnowledgeGroups, useRefreshKnowledge } from "./useKnowledgeData";
import { useSignInPrompt as useSignInGuard } from "@/features/records";

export function KnowledgeGroupsPage() {
  const { t, i18n } = useTranslation();
  const { isAuthenticated } = useAuth();
  const { guard, show: showSignIn, dialog: signInDialog } = useSignInGuard();
  const { groups, list, count, limits } = useKnowledgeGroups();
  const refresh = useRefreshKnowledge();
  const navigate = useNavigate();
  const { search } = useLocation();
  const fromMe = hasFromMeFlag(search);
  const phone = useIsMobileWeb();
  const [query, setQuery] = useState("");
  const [sort, setSort] = useState<KnowledgeGroupSort>("recent");
  const [createOpen, setCreateOpen] = useState(false);
  const [name, setName] = useState("");
  const [type, setType] = useState<KnowledgeType>("qa");
  const [deleting, setDeleting] = useState<KnowledgeGroup | null>(null);
  const create = useKnowledgeGroupUpsertMutation<{ id?: number }>();
  const remove = useKnowledgeGroupDeleteMutation();

  const open = (id: number) => navigate(fromMe ? withFromMePath(`/knowledge/${id}`) : `/knowledge/${id}`);
  const startCreate = () =>
    guard(() => {
      if (limits.maxGroups !== null && count >= limits.maxGroups) {
        toast.error(t("interfaceText.knowledgeCapacity", { limit: limits.maxGroups }));
        return;
      }
      if (phone && !isDesktopShell()) {
        const target = `/knowledge/create?hideBottomTab=true`;
        navigate(fromMe ? withFromMePath(target) : target);
        return;
      }
      setName("");
      setType("qa");
      setCreateOpen(true);
    });
  const submitCreate = () => {
    const trimmed = name.trim();
    if (!trimmed || create.isPending) return;
    create.mutate(
      { id: 0, group_name: trimmed, knowledge_type: type },
      {
        onSuccess: (reply) => {
          refresh();
          setCreateOpen(false);
          setName("");
          if (reply?.id) open(reply.id);
        },
        onError: (error) => toast.error(toUserErrorMessageOr(error, t("knowledge.import.unknownError"))),
      },
    );
  };

  const shown = filterAndSortKnowledgeGroups(list, query, sort, i18n.language);
  const header = (
    <PageHeader
      title={t("nav.knowledge")}
      icon={<BookOpen className="size-5" />}
      action={
        isAuthenticated ? (
          <Button onClick={startCreate}>
            <Plus className="size-4" />
            {t("knowledge.createNew")}
          </Button>
        ) : undefined
      }
    />
  );

  if (!isAuthenticated) {
    return (
      <PageContainer>
        {header}
        <EmptyState
          icon={<LogIn className="size-6" />}
          title={t("auth.loginRequired")}
          description={t("auth.loginDescription")}
          action={<Button onClick={showSignIn}>{t("auth.loginAction")}</Button>}
        />
        {signInDialog}
      </PageContainer>
    );
  }

  return (
    <PageContainer>
      {header}
      <div className="mb-4 flex flex-wrap items-center gap-2">
        <div className="relative min-w-48 flex-1">
          <Search className="absolute left-3 top-1/2 size-4 -translate-y-1/2 text-muted-foreground" />
          <Input
            className="pl-9"
            value={query}
            placeholder={t("knowledge.list.searchPlaceholder")}
            aria-label={t("knowledge.list.searchPlaceholder")}
            onChange={(e) => setQuery(e.target.value)}
          />
        </div>
        <label className="flex items-center gap-2 text-sm text-muted-foreground">
          {t("knowledge.list.sortLabel")}
          <select
            className="h-9 rounded-md border bg-background px-2 text-foreground"
            value={sort}
            onChange={(e) => setSort(e.target.value as KnowledgeGroupSort)}
          >
            <option value="recent">{t("knowledge.list.sortRecent")}</option>
            <option value="created">{t("knowledge.list.sortCreated")}</option>
            <option value="name">{t("knowledge.list.sortName")}</option>
          </select>
        </label>
      </div>

      {groups.isLoading ? (
        <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-3">
          {Array.from({ length: 6 }, (_, i) => (
            <Skeleton key={i} className="h-36 rounded-xl" />
          ))}
        </div>
      ) : list.length === 0 ? (
        <EmptyState
          icon={<BookOpen className="size-6" />}
          title={t("knowledge.empty.title")}
          description={t("knowledge.empty.description")}
          action={<Button onClick={startCreate}>{t("knowledge.empty.createButton")}</Button>}
        />
      ) : shown.length === 0 ? (
        <EmptyState title={t("knowledge.list.noResultsTitle")} description={t("knowledge.list.noResultsDescription")} />
      ) : (
        <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-3">
          {shown.map((group) => {
            const kind = normalizeKnowledgeType(group.knowledge_type);
            const stats = getKnowledgeGroupStats(group);
            return (
              <div
                key={group.id}
                role="link"
                tabIndex={0}
                data-testid="knowledge-group-card"
                className="cursor-pointer rounded-xl border bg-card p-4 transition-shadow hover:shadow-md focus-visible:outline focus-visible:outline-2 focus-visible:outline-primary"
                onClick={() => open(group.id)}
                onKeyDown={(e) => {
                  if (e.target === e.currentTarget && (e.key === "Enter" || e.key === " ")) {
                    e.preventDefault();
                    open(group.id);
                  }
                }}
              >
                <div className="flex items-start gap-3">
                  {kind === "document" ? <FileText className="mt-0.5 size-5 text-blue-500" /> : <MessagesSquare className="mt-0.5 size-5 text-emerald-500" />}
                  <div className="min-w-0 flex-1">
                    <div className="truncate font-medium">{group.group_name}</div>
                    <div className="text-xs text-muted-foreground">
                      {t("knowledge.createdAt")} {formatKnowledgeTime(group.created_at)} · {t(`knowledge.types.${kind}`)}
                    </div>
                  </div>
                  <Button
                    size="icon"
                    variant="ghost"
                    aria-label={t("knowledge.delete")}
                    onClick={(e) => {
                      e.stopPropagation();
                      setDeleting(group);
                    }}
                  >
                    <Trash2 className="size-4" />
                  </Button>
                </div>
                <div className="mt-3 text-sm">
                  {kind === "document" ? t("knowledge.list.documentContent") : t("knowledge.list.qa")}:{" "}
                  <span className="font-semibold">{kind === "document" ? stats.chunkCount : stats.qaCount}</span>
                </div>
                <div className="mt-1 flex items-center justify-between text-xs text-muted-foreground">
                  <span>
                    {stats.contentCount > 0 && stats.lastActivityAt
                      ? `${t("knowledge.list.recentContent")} ${formatKnowledgeTime(stats.lastActivityAt)}`
                      : t("knowledge.list.noContent")}
                  </span>
                  <span className="text-primary">{t("knowledge.list.manage")}</span>
                </div>
              </div>
            );
          })}
        </div>
      )}

      <Dialog open={createOpen} onOpenChange={setCreateOpen}>
        <DialogContent className="max-w-lg">
          <DialogHeader>
            <DialogTitle>{t("knowledge.createGroup")}</DialogTitle>
          </DialogHeader>
          <KnowledgeGroupFields name={name} type={type} onNameChange={setName} onTypeChange={setType} onSubmit={submitCreate} />
          <DialogFooter>
            <Button disabled={!name.trim() || create.isPending} onClick={submitCreate}>
              {t("knowledge.dialog.createAndEnter")}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <KnowledgeConfirmDialog
        open={deleting !== null}
        title={t("knowledge.deleteTitle")}
        description={t("knowledge.deleteDescription")}
        confirmLabel={t("common.confirmDelete")}
        pending={remove.isPending}
        onCancel={() => setDeleting(null)}
        onConfirm={() =>
          deleting &&
          remove.mutate(
            { id: deleting.id },
            {
              onSuccess: () => {
                refresh();
                setDeleting(null);
              },
            },
          )
        }
      />
      {signInDialog}
    </PageContainer>
  );
}
