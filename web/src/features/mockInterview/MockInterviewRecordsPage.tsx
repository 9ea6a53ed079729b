import { useState } from "react";
import { useTranslation } from "react-i18next";
import { keepPreviousData, useQuery, useQueryClient } from "@tanstack/react-query";
import { useLocation, useNavigate } from "react-router-dom";
import dayjs from "@/lib/dayjs";
import { toast } from "sonner";
import { Button } from "@/components/ui/button";
import { Pagination } from "@/components/ui/pagination";
import { useAuth } from "@/features/auth";
import { EmptyState, PageContainer, PageHeader, keepFromMe } from "@/features/layout";
import { MockStatusBadge } from "./MockStatusBadge";
import { mockInterviewService } from "./mockInterviewService";
import { MOCK_RECORDS_PAGE_SIZE, getMockRecordLink, mockPoints, mockRecordsQueryKey } from "./mockRecords";
import { clearPersistedMockSession } from "./mockStorage";
import { isResumableMockStatus, type MockRecord } from "./mockTypes";
import { useClearMockInterviewOnSignOut } from "./useMockInterview";

function FinishButton({ record }: { record: MockRecord }) {
  const { t } = useTranslation();
  const client = useQueryClient();
  const [busy, setBusy] = useState(false);
  return (
    <Button
      size="sm"
      variant="outline"
      disabled={busy}
      onClick={async (event) => {
        event.stopPropagation();
        setBusy(true);
        try {
          await mockInterviewService.finish(record.id);
          clearPersistedMockSession();
          await client.invalidateQueries();
        } catch (error) {
          console.warn("Finishing the mock interview failed", error);
          toast.error(t("mockInterview.record.finishFailed"));
        } finally {
          setBusy(false);
        }
      }}
    >
      {busy ? t("mockInterview.record.finishing") : t("mockInterview.record.finish")}
    </Button>
  );
}

function Points({ record }: { record: MockRecord }) {
  const { t } = useTranslation();
  const points = mockPoints(record);
  return <span>{points === null ? "—" : t("mockInterview.record.pointsValue", { points })}</span>;
}

export function MockInterviewRecordsPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { search } = useLocation();
  const { isAuthenticated, requestLogin } = useAuth();
  const [page, setPage] = useState(0);
  useClearMockInterviewOnSignOut();
  const query = useQuery({
    queryKey: mockRecordsQueryKey(page),
    queryFn: () => mockInterviewService.records(page + 1, MOCK_RECORDS_PAGE_SIZE),
    enabled: isAuthenticated,
    placeholderData: keepPreviousData,
  });
  const start = () => (isAuthenticated ? navigate(keepFromMe(search, "/mock-interview-start")) : requestLogin());
  const startButton = <Button onClick={start}>{t("mockInterview.record.startMockInterview")}</Button>;
  if (isAuthenticated && !query.data) return null;
  const records = query.data?.records ?? [];
  const count = query.data?.count ?? 0;
  const open = (record: MockRecord) => navigate(keepFromMe(search, getMockRecordLink(record)));

  return (
    <PageContainer>
      <p className="text-xs font-medium uppercase tracking-wide text-muted-foreground">Mock interview records</p>
      <PageHeader
        title={t("mockInterview.record.title")}
        description={t("mockInterview.record.description")}
        action={
          <div className="flex items-center gap-3">
            <span className="text-sm text-muted-foreground" data-testid="mock-record-count">
              {t("interview.totalRecords", { count })}
            </span>
            {startButton}
          </div>
        }
      />
      {records.length === 0 ? (
        <EmptyState
          icon={<span className="text-4xl">🎯</span>}
          title={t("mockInterview.record.empty.title")}
          description={t("mockInterview.record.empty.description")}
          action={startButton}
        />
      ) : (
        <>
          <table className="hidden w-full table-fixed text-sm md:table" data-testid="mock-record-table">
            <thead className="text-left text-muted-foreground">
              <tr>
                <th className="w-[200px] py-2">{t("mockInterview.record.position")}</th>
                <th className="w-[100px]">{t("mockInterview.record.statusLabel")}</th>
                <th className="w-[180px]">{t("mockInterview.record.startTime")}</th>
                <th className="w-[110px]">{t("mockInterview.record.points")}</th>
                <th className="w-[160px] text-center">{t("mockInterview.record.actions")}</th>
              </tr>
            </thead>
            <tbody>
              {records.map((record) => (
                <tr key={record.id} className="cursor-pointer border-t hover:bg-muted/50" onClick={() => open(record)} data-testid="mock-record-row">
                  <td className="truncate py-3 font-medium">{record.position}</td>
                  <td>
                    <div className="flex flex-col items-start gap-1">
                      <MockStatusBadge status={record.status} />
                      {isResumableMockStatus(record.status) && <FinishButton record={record} />}
                    </div>
                  </td>
                  <td>{dayjs.unix(record.start_time).format("MMM D, YYYY h:mm A")}</td>
                  <td>
                    <Points record={record} />
                  </td>
                  <td className="text-center">
                    <Button size="sm" variant="ghost" onClick={(e) => (e.stopPropagation(), open(record))}>
                      {t("mockInterview.record.details")}
                    </Button>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
          <div className="flex flex-col gap-3 md:hidden">
            {records.map((record) => (
              <div key={record.id} className="rounded-lg border p-4" onClick={() => open(record)} data-testid="mock-record-card">
                <div className="flex items-center justify-between gap-2">
                  <span className="font-medium">{record.position}</span>
                  <MockStatusBadge status={record.status} />
                </div>
                <div className="mt-2 flex justify-between text-sm text-muted-foreground">
                  <span>{dayjs.unix(record.start_time).format("MMM D, YYYY h:mm A")}</span>
                  <Points record={record} />
                </div>
                {isResumableMockStatus(record.status) && (
                  <div className="mt-2">
                    <FinishButton record={record} />
                  </div>
                )}
              </div>
            ))}
          </div>
          <div className="mt-4 flex items-center justify-between text-sm text-muted-foreground">
            <span>{t("interview.totalRecords", { count })}</span>
            <Pagination currentPage={page} setCurrentPage={setPage} totalPages={Math.max(1, Math.ceil(count / MOCK_RECORDS_PAGE_SIZE))} />
          </div>
        </>
      )}
    </PageContainer>
  );
}
