import { useDeferredValue, useState, type KeyboardEvent } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { BookOpen, Loader2, Pencil, Plus, Search, Trash2 } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useLocation } from "react-router-dom";
import { toast } from "sonner";
import {
  getHotwordGroupListQueryKey,
  useDeleteHotwordGroup,
  useHotwordGroupList,
  useUpsertHotwordGroup,
} from "@/api/endpoints";
import type { HotwordGroupEntry } from "@/api/types";
import {
  AlertDialog,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
} from "@/components/ui/alert-dialog";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { Input } from "@/components/ui/input";
import { Skeleton } from "@/components/ui/skeleton";
import { useAuth } from "@/features/auth";
import { EmptyState, PageContainer, PageHeader, hasFromMeFlag, keepFromMe, useIsMobileWeb } from "@/features/layout";
import { useSignInPrompt } from "@/features/records";
import { mergeClassNames } from "@/lib/utils";
import { useNavigate } from "@/router";
import { HotwordGroupNameField } from "./HotwordGroupNameField";
import { formatHotwordTime, hotwordActionFailure } from "./hotwordFailure";
import { useHotwordTier } from "./useHotwordTier";

type NameDialog = { mode: "create" } | { mode: "edit"; group: HotwordGroupEntry } | null;

function GroupCard({
  group,
  onOpen,
  onEdit,
  onDelete,
}: {
  group: HotwordGroupEntry;
  onOpen: () => void;
  onEdit: () => void;
  onDelete: () => void;
}) {
  const { t } = useTranslation();
  const disabled = group.enabled === false;
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    // Keys on the card's own buttons act on those buttons only.
    if (event.target !== event.currentTarget) return;
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      onOpen();
    }
  };
  return (
    <div
      role="link"
      tabIndex={0}
      data-testid="hotword-group-card"
      className="flex cursor-pointer flex-col gap-3 rounded-2xl border bg-card p-4 text-sm shadow-sm transition hover:border-primary/40 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
      onClick={onOpen}
      onKeyDown={onKeyDown}
    >
      <div className="flex items-start justify-between gap-2">
        <div className="min-w-0">
          <h3 className="truncate text-base font-semibold">{group.group_name}</h3>
          <p className="text-xs text-muted-foreground">
            {t("hotwords.list.updatedAt", { time: formatHotwordTime(group.updated_at ?? group.created_at) })}
          </p>
        </div>
        <div className="flex shrink-0 gap-1">
          <Button
            size="icon"
            variant="ghost"
            className="h-8 w-8"
            aria-label={t("hotwords.editAction")}
            onClick={(event) => {
              event.stopPropagation();
              onEdit();
            }}
          >
            <Pencil aria-hidden="true" />
          </Button>
          <Button
            size="icon"
            variant="ghost"
            className="h-8 w-8 text-destructive hover:text-destructive"
            aria-label={t("hotwords.deleteAction")}
            onClick={(event) => {
              event.stopPropagation();
              onDelete();
            }}
          >
            <Trash2 aria-hidden="true" />
          </Button>
        </div>
      </div>
      <dl className="flex gap-6">
        <div>
          <dt className="text-xs text-muted-foreground">{t("hotwords.wordCount")}</dt>
          <dd className="text-lg font-semibold">{group.word_count ?? 0}</dd>
        </div>
        <div>
          <dt className="text-xs text-muted-foreground">{t("hotwords.pinnedCount")}</dt>
          <dd className="text-lg font-semibold">{group.pinned_count ?? 0}</dd>
        </div>
      </dl>
      <div className="flex items-center justify-between gap-2 border-t pt-3 text-xs text-muted-foreground">
        <Badge
          variant="secondary"
          className={mergeClassNames(!disabled && "bg-emerald-100 text-emerald-800 dark:bg-emerald-950 dark:text-emerald-200")}
        >
          {t(disabled ? "hotwords.status.disabled" : "hotwords.status.ready")}
        </Badge>
        <span>
          {typeof group.last_used_at === "number"
            ? t("hotwords.list.lastUsedAt", { time: formatHotwordTime(group.last_used_at) })
            : t("hotwords.list.notUsed")}
        </span>
      </div>
    </div>
  );
}

/** The user's hot-word libraries at "/hotwords". */
export function HotwordGroupsPage() {
  const { t } = useTranslation();
  const { isAuthenticated } = useAuth();
  const signIn = useSignInPrompt();
  const mobile = useIsMobileWeb();
  const navigate = useNavigate();
  const { search } = useLocation();
  const queryClient = useQueryClient();
  const tier = useHotwordTier();
  const [keywordInput, setKeywordInput] = useState("");
  const keyword = useDeferredValue(keywordInput.trim());
  const [nameDialog, setNameDialog] = useState<NameDialog>(null);
  const [name, setName] = useState("");
  const [deleting, setDeleting] = useState<HotwordGroupEntry | null>(null);

  const listed = useHotwordGroupList(
    { page: 1, size: 100, ...(keyword !== "" ? { keyword } : {}) },
    { query: { enabled: isAuthenticated } },
  );
  // The library count for the tier check must not depend on the search.
  const total = useHotwordGroupList({ page: 1, size: 1 }, { query: { enabled: isAuthenticated } });
  const groups = listed.data?.list ?? [];
  const groupCount = total.data?.count ?? listed.data?.count ?? groups.length;

  const invalidate = () => queryClient.invalidateQueries({ queryKey: getHotwordGroupListQueryKey() });
  const upsert = useUpsertHotwordGroup();
  const remove = useDeleteHotwordGroup();

  const open = (groupId: number) => navigate(keepFromMe(search, `/hotwords/${groupId}`));

  const startCreate = () =>
    signIn.guard(() => {
      if (tier.maxGroups !== undefined && groupCount >= tier.maxGroups) {
        toast.info(t("interfaceText.vocabularyCapacity", { limit: tier.maxGroups }));
        return;
      }
      if (mobile) {
        navigate(`/hotwords/create?hideBottomTab=true${hasFromMeFlag(search) ? "&from=me" : ""}`);
        return;
      }
      setName("");
      setNameDialog({ mode: "create" });
    });

  const submitName = async () => {
    const trimmed = name.trim();
    if (trimmed === "" || upsert.isPending || !nameDialog) return;
    try {
      const reply = await upsert.mutateAsync(
        nameDialog.mode === "edit" ? { id: nameDialog.group.id, group_name: trimmed } : { group_name: trimmed },
      );
      await invalidate();
      setNameDialog(null);
      setName("");
      if (nameDialog.mode === "create" && typeof reply?.id === "number") open(reply.id);
    } catch (error) {
      toast.error(hotwordActionFailure(error, t));
    }
  };

  const confirmDelete = async () => {
    if (!deleting) return;
    try {
      await remove.mutateAsync({ id: deleting.id });
      await invalidate();
      setDeleting(null);
    } catch (error) {
      toast.error(hotwordActionFailure(error, t));
    }
  };

  const createButton = (
    <Button onClick={startCreate} data-testid="hotword-create">
      <Plus aria-hidden="true" />
      {t("hotwords.createNew")}
    </Button>
  );

  let body;
  if (!isAuthenticated) {
    body = (
      <EmptyState
        icon={<BookOpen aria-hidden="true" />}
        title={t("auth.loginRequired")}
        description={t("auth.loginDescription")}
        action={<Button onClick={signIn.show}>{t("auth.loginAction")}</Button>}
      />
    );
  } else if (listed.isPending) {
    body = (
      <div className="grid gap-4 sm:grid-cols-2 xl:grid-cols-3">
        {Array.from({ length: 8 }, (_, i) => (
          <Skeleton key={i} className="h-44 rounded-2xl" />
        ))}
      </div>
    );
  } else if (groups.length === 0) {
    const searching = keyword !== "";
    body = (
      <EmptyState
        icon={<BookOpen aria-hidden="true" />}
        title={t(searching ? "hotwords.empty.searchTitle" : "hotwords.empty.title")}
        description={t(searching ? "hotwords.empty.searchDescription" : "hotwords.empty.description")}
        action={
          <Button onClick={startCreate}>
            <Plus aria-hidden="true" />
            {t("hotwords.empty.createButton")}
          </Button>
        }
      />
    );
  } else {
    body = (
      <div className="grid gap-4 sm:grid-cols-2 xl:grid-cols-3">
        {groups.map((group) => (
          <GroupCard
            key={group.id}
            group={group}
            onOpen={() => open(group.id)}
            onEdit={() =>
              signIn.guard(() => {
                setName(group.group_name);
                setNameDialog({ mode: "edit", group });
              })
            }
            onDelete={() => signIn.guard(() => setDeleting(group))}
          />
        ))}
      </div>
    );
  }

  const editing = nameDialog?.mode === "edit";
  return (
    <PageContainer data-testid="hotword-groups-page">
      <PageHeader title={t("hotwords.title")} description={t("hotwords.description")} action={createButton} />
      {isAuthenticated && (
        <div className="relative mb-4 max-w-sm">
          <Search className="absolute left-2.5 top-2.5 h-4 w-4 text-muted-foreground" aria-hidden="true" />
          <Input
            className="pl-8"
            value={keywordInput}
            placeholder={t("hotwords.searchPlaceholder")}
            aria-label={t("hotwords.searchPlaceholder")}
            onChange={(event) => setKeywordInput(event.target.value)}
          />
        </div>
      )}
      {body}
      {signIn.dialog}

      <Dialog open={nameDialog !== null} onOpenChange={(next) => !next && !upsert.isPending && setNameDialog(null)}>
        <DialogContent>
          <DialogHeader>
            <DialogTitle>{t(editing ? "hotwords.dialog.editTitle" : "hotwords.dialog.createTitle")}</DialogTitle>
            <DialogDescription>{t(editing ? "hotwords.dialog.editDescription" : "hotwords.dialog.createDescription")}</DialogDescription>
          </DialogHeader>
          <HotwordGroupNameField value={name} onChange={setName} onSubmit={() => void submitName()} autoFocus />
          <DialogFooter>
            <Button variant="outline" disabled={upsert.isPending} onClick={() => setNameDialog(null)}>
              {t("common.cancel")}
            </Button>
            <Button disabled={name.trim() === "" || upsert.isPending} onClick={() => void submitName()}>
              {upsert.isPending && <Loader2 className="animate-spin" aria-hidden="true" />}
              {t(editing ? "common.save" : "hotwords.create")}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <AlertDialog open={deleting !== null} onOpenChange={(next) => !next && !remove.isPending && setDeleting(null)}>
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>{t("hotwords.deleteTitle")}</AlertDialogTitle>
            <AlertDialogDescription>{t("hotwords.deleteDescription", { name: deleting?.group_name ?? "" })}</AlertDialogDescription>
          </AlertDialogHeader>
          <AlertDialogFooter>
            <AlertDialogCancel disabled={remove.isPending}>{t("common.cancel")}</AlertDialogCancel>
            <Button variant="destructive" disabled={remove.isPending} onClick={() => void confirmDelete()}>
              {remove.isPending && <Loader2 className="animate-spin" aria-hidden="true" />}
              {t("common.confirmDelete")}
            </Button>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>
    </PageContainer>
  );
}
