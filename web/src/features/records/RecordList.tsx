import { useCallback, useEffect, useMemo, useReducer, useState, type ReactNode } from "react";
import { keepPreviousData } from "@tanstack/react-query";
import { CircleAlert, Download, FilterX, LogIn, Plus, RotateCcw } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useLocation } from "react-router-dom";
import { toast } from "sonner";
import { useCopilotRecord } from "@/api/endpoints";
import { toUserErrorMessageOr } from "@/api/errors";
import type { CopilotRecordReply, RecordListEntry } from "@/api/types";
import { Button } from "@/components/ui/button";
import { Pagination } from "@/components/ui/pagination";
import { useAuth } from "@/features/auth";
import { useDesktopDownloadAction } from "@/features/downloads";
import { getInterviewRoute } from "@/features/interviewStart";
import { EmptyState, PageContainer, PageHeader, isDesktopShell, pageCardClass, useIsMobileWeb } from "@/features/layout";
import { getPageCount } from "@/lib/pagination";
import { useMediaQuery } from "@/lib/useMediaQuery";
import { mergeClassNames } from "@/lib/utils";
import { keepFromMeLocation, resolveTarget, useNavigate } from "@/router";
import { openInThisWindow } from "./leaveWindow";
import { RecordCards, RecordCardsSkeleton } from "./RecordCards";
import { RecordListToolbar } from "./RecordListToolbar";
import { RecordSyncDialog, type FetchSyncLink } from "./RecordSyncDialog";
import { RecordTable, RecordTableSkeleton } from "./RecordTable";
import {
  RECORD_LIST_MODES,
  RECORD_LIST_PAGE_SIZE,
  WIDE_SCREEN_QUERY,
  buildRecordListParams,
  type RecordListMode,
} from "./recordListModel";
import { INITIAL_RECORD_LIST_FILTERS, hasActiveFilter, recordListReducer } from "./recordListState";
import { useDeleteInterviewModal } from "./useDeleteInterviewModal";
import { useSignInPrompt } from "./useSignInPrompt";

export const RECORD_SEARCH_DEBOUNCE_MS = 300;

export interface RecordListProps {
  mode: RecordListMode;
  /** The start buttons, once the user may start (signed in, and not on a phone for written tests). */
  onCreate: () => void;
  /** The viewer link of a record. Without it phone sync is not offered and its button is absent. */
  fetchSyncLink?: FetchSyncLink;
}

/** Interviews or written tests of the user: search, status filter, sort, pages of ten. */
export function RecordList({ mode, onCreate, fetchSyncLink }: RecordListProps) {
  const { t } = useTranslation();
  const config = RECORD_LIST_MODES[mode];
  const wide = useMediaQuery(WIDE_SCREEN_QUERY);
  const phone = useIsMobileWeb();
  const { isAuthenticated, isLoading: authLoading } = useAuth();
  const { guard, show: showSignIn, dialog: signInDialog } = useSignInPrompt();
  const { run: runDownload, dialog: downloadDialog } = useDesktopDownloadAction();
  const { open: openDelete } = useDeleteInterviewModal();
  const navigate = useNavigate();
  const { search } = useLocation();
  const [state, dispatch] = useReducer(recordListReducer, INITIAL_RECORD_LIST_FILTERS);
  const [syncRecordId, setSyncRecordId] = useState<number | null>(null);
  const [openingSyncId, setOpeningSyncId] = useState<number | null>(null);

  useEffect(() => {
    const timer = window.setTimeout(() => dispatch({ type: "applySearch" }), RECORD_SEARCH_DEBOUNCE_MS);
    return () => window.clearTimeout(timer);
  }, [state.searchText]);

  const params = useMemo(
    () =>
      buildRecordListParams({
        pageIndex: state.pageIndex,
        mode,
        keyword: state.keyword,
        status: state.status,
        sortOrder: state.sortOrder,
      }),
    [state.pageIndex, mode, state.keyword, state.status, state.sortOrder],
  );
  const query = useCopilotRecord<CopilotRecordReply>(params, {
    query: { enabled: isAuthenticated, placeholderData: keepPreviousData },
  });
  // Another user's cached rows must never show once signed out.
  const reply = isAuthenticated ? query.data : undefined;
  const count = typeof reply?.count === "number" ? reply.count : 0;
  const records: RecordListEntry[] = Array.isArray(reply?.records) ? reply.records : [];
  const totalPages = getPageCount(count, RECORD_LIST_PAGE_SIZE);
  const settled = reply !== undefined && !query.isPlaceholderData;

  useEffect(() => {
    if (settled) dispatch({ type: "count", count });
  }, [settled, count]);

  // A phone cannot run written tests; there the start buttons hand out the desktop download instead.
  // Inside the desktop app the window may be narrow, but it is the desktop client already.
  const downloadInstead = mode === "writtenTest" && phone;
  const create = useCallback(() => {
    if (downloadInstead) void runDownload();
    else guard(onCreate);
  }, [downloadInstead, runDownload, guard, onCreate]);

  const openRecord = useCallback(
    (entry: RecordListEntry) => {
      const target = resolveTarget(getInterviewRoute(mode), { slug: entry.id });
      navigate(keepFromMeLocation(search, target));
    },
    [mode, navigate, search],
  );

  const deleteRecord = useCallback(
    (entry: RecordListEntry) => guard(() => openDelete({ interviewId: entry.id, recordType: mode })),
    [guard, openDelete, mode],
  );

  const syncRecord = useMemo(() => {
    if (!fetchSyncLink) return undefined;
    return (entry: RecordListEntry) =>
      guard(() => {
        // The desktop window must never leave the app's own pages, whatever its width.
        if (wide || isDesktopShell()) {
          setSyncRecordId(entry.id);
          return;
        }
        setOpeningSyncId(entry.id);
        fetchSyncLink(entry.id).then(
          (link) => openInThisWindow(link),
          () => {
            toast.error(t("recordList.sync.failed"));
            setOpeningSyncId(null);
          },
        );
      });
  }, [fetchSyncLink, guard, wide, t]);

  const startLabel = downloadInstead ? t("recordList.mobileWrittenTest.downloadClient") : t(config.emptyStartButtonKey);
  const StartIcon = downloadInstead ? Download : Plus;
  const refreshing = reply !== undefined && query.isFetching;

  const loading = reply === undefined && (authLoading || (isAuthenticated && !query.isError));
  const pastTheEnd = count > 0 && state.pageIndex > totalPages - 1;

  let body: ReactNode;
  if (loading || pastTheEnd) {
    // A page past the end (its last row was just deleted) is about to move back: no empty state meanwhile.
    body = wide ? <RecordTableSkeleton /> : <RecordCardsSkeleton />;
  } else if (reply === undefined && query.isError) {
    body = (
      <EmptyState
        icon={<CircleAlert aria-hidden="true" />}
        title={t("recordList.errorTitle")}
        description={toUserErrorMessageOr(query.error, t("recordList.errorDescription"))}
        action={
          <Button variant="outline" onClick={() => void query.refetch()}>
            <RotateCcw aria-hidden="true" />
            {t("recordList.retry")}
          </Button>
        }
      />
    );
  } else if (records.length === 0) {
    if (!isAuthenticated) {
      body = (
        <EmptyState
          icon={<LogIn aria-hidden="true" />}
          title={t("auth.loginRequired")}
          description={t("auth.loginDescription")}
          action={<Button onClick={showSignIn}>{t("auth.loginAction")}</Button>}
        />
      );
    } else if (hasActiveFilter(state)) {
      body = (
        <EmptyState
          icon={<FilterX aria-hidden="true" />}
          title={t("recordList.filteredEmptyTitle")}
          description={t("recordList.filteredEmptyDescription")}
          action={
            <Button variant="outline" onClick={() => dispatch({ type: "reset" })}>
              {t("recordList.resetFilters")}
            </Button>
          }
        />
      );
    } else {
      body = (
        <EmptyState
          icon={<config.icon aria-hidden="true" />}
          title={t(config.emptyTitleKey)}
          description={t(config.emptyDescriptionKey)}
          action={
            <Button onClick={create}>
              <StartIcon aria-hidden="true" />
              {startLabel}
            </Button>
          }
        />
      );
    }
  } else {
    const handlers = { onOpen: openRecord, onDelete: deleteRecord, onSync: syncRecord, openingSyncId };
    body = wide ? <RecordTable records={records} {...handlers} /> : <RecordCards records={records} {...handlers} />;
  }

  return (
    <PageContainer data-testid={`record-list-${mode}`}>
      <PageHeader
        icon={<config.icon aria-hidden="true" />}
        title={t(config.titleKey)}
        description={wide ? t(config.descriptionKey) : undefined}
        action={
          downloadInstead ? undefined : (
            <Button onClick={create} data-testid="record-list-start">
              <Plus aria-hidden="true" />
              {t(config.startButtonKey)}
            </Button>
          )
        }
      />
      <RecordListToolbar
        searchText={state.searchText}
        onSearchText={(text) => dispatch({ type: "type", text })}
        status={state.status}
        onStatus={(status) => dispatch({ type: "status", status })}
        sortOrder={state.sortOrder}
        onToggleSort={() => dispatch({ type: "toggleSort" })}
      />
      <div
        className={mergeClassNames(pageCardClass, "overflow-hidden transition-opacity", refreshing && "opacity-70")}
        aria-busy={refreshing || undefined}
      >
        {body}
      </div>
      {isAuthenticated && (
        <div className="mt-4 flex flex-col items-center gap-3 md:flex-row md:justify-between">
          <p className="text-sm text-muted-foreground" data-testid="record-total">
            {t(config.totalRecordsKey, { count })}
            {refreshing && <span className="ml-2">{t("recordList.refreshing")}</span>}
          </p>
          {totalPages > 1 && (
            <Pagination
              className="md:w-auto"
              currentPage={Math.min(state.pageIndex, totalPages - 1)}
              setCurrentPage={(pageIndex) => dispatch({ type: "page", pageIndex })}
              totalPages={totalPages}
            />
          )}
        </div>
      )}
      {signInDialog}
      {downloadDialog}
      {fetchSyncLink && (
        <RecordSyncDialog recordId={syncRecordId} onClose={() => setSyncRecordId(null)} fetchSyncLink={fetchSyncLink} />
      )}
    </PageContainer>
  );
}
