import { useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { useLocation, useNavigate } from "react-router-dom";
import { toast } from "sonner";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import { PageContainer, PageHeader, keepFromMe } from "@/features/layout";
import { mockInterviewService } from "./mockInterviewService";
import { getMockRecordLink, mockPositionEntries, pagerPages } from "./mockRecords";
import { readPersistedMockSession } from "./mockStorage";
import { isResumableMockStatus } from "./mockTypes";
import { useMockUserId } from "./useMockUserId";

const PAGE_SIZE = 8;

export function MockInterviewStartPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { search: locationSearch } = useLocation();
  const userId = useMockUserId();
  const entries = useMemo(mockPositionEntries, []);
  const categories = useMemo(() => [...new Set(entries.map((e) => e.category))], [entries]);
  const [category, setCategory] = useState<string | null>(null);
  const [search, setSearch] = useState("");
  const [page, setPage] = useState(1);
  const [selected, setSelected] = useState<string | null>(null);
  const [starting, setStarting] = useState(false);

  const filtered = useMemo(() => {
    const needle = search.trim().toLowerCase();
    return entries.filter(
      (e) =>
        (category === null || e.category === category) &&
        (needle === "" || e.name.toLowerCase().includes(needle) || e.category.toLowerCase().includes(needle)),
    );
  }, [entries, category, search]);
  const totalPages = Math.max(1, Math.ceil(filtered.length / PAGE_SIZE));
  const current = Math.min(page, totalPages);
  const visible = filtered.slice((current - 1) * PAGE_SIZE, current * PAGE_SIZE);

  const start = async () => {
    if (!selected) return;
    setStarting(true);
    try {
      const { records } = await mockInterviewService.records(1, 100);
      const storedId = readPersistedMockSession(userId)?.sessionId;
      const resumable = records.filter((r) => isResumableMockStatus(r.status));
      const resume = resumable.find((r) => r.id === storedId) ?? resumable[0];
      if (resume) {
        // One interview runs at a time: an unfinished one is resumed before another starts.
        if (resume.position !== selected) toast.info(t("mockInterview.index.resumeNotice"));
        navigate(keepFromMe(locationSearch, getMockRecordLink(resume)));
      } else {
        navigate(keepFromMe(locationSearch, `/mock-interview/${encodeURIComponent(selected)}`));
      }
    } catch (error) {
      console.warn("Looking up running mock interviews failed", error);
      setStarting(false);
    }
  };

  const chip = (value: string | null, label: string) => (
    <button
      key={label}
      type="button"
      onClick={() => (setCategory(value), setPage(1))}
      className={`rounded-full border px-3 py-1 text-sm ${category === value ? "border-primary bg-primary text-primary-foreground" : "hover:bg-muted"}`}
    >
      {label}
    </button>
  );

  return (
    <PageContainer>
      <PageHeader title={t("mockInterview.index.title")} description={t("mockInterview.index.description")} />
      <Input
        value={search}
        placeholder={t("mockInterview.index.searchPlaceholder")}
        onChange={(e) => (setSearch(e.target.value), setPage(1))}
        data-testid="mock-position-search"
      />
      <div className="mt-3 flex flex-wrap gap-2">
        {chip(null, t("mockInterview.index.categoryAll"))}
        {categories.map((c) => chip(c, c))}
      </div>
      {filtered.length === 0 ? (
        <div className="py-16 text-center">
          <p className="font-medium">{t("mockInterview.index.noResults.title")}</p>
          <p className="text-sm text-muted-foreground">{t("mockInterview.index.noResults.description")}</p>
          <Button className="mt-3" variant="outline" onClick={() => (setSearch(""), setCategory(null), setPage(1))}>
            {t("mockInterview.index.noResults.reset")}
          </Button>
        </div>
      ) : (
        <div className="mt-4 grid grid-cols-1 gap-3 sm:grid-cols-2 lg:grid-cols-4">
          {visible.map((e) => (
            <button
              key={`${e.category}/${e.name}`}
              type="button"
              data-testid="mock-position"
              onClick={() => setSelected(e.name)}
              className={`rounded-lg border p-4 text-left ${selected === e.name ? "border-primary ring-2 ring-primary/30" : "hover:bg-muted"}`}
            >
              <div className="text-2xl">{e.emoji}</div>
              <div className="mt-1 font-medium">{e.name}</div>
              <div className="text-xs text-muted-foreground">{e.category}</div>
            </button>
          ))}
        </div>
      )}
      {filtered.length > 0 && (
        <div className="mt-4 flex items-center justify-center gap-1">
          <Button size="sm" variant="ghost" disabled={current <= 1} onClick={() => setPage(current - 1)} aria-label="previous">
            ‹
          </Button>
          {pagerPages(current, totalPages).map((p) => (
            <Button key={p} size="sm" variant={p === current ? "default" : "ghost"} onClick={() => setPage(p)}>
              {p}
            </Button>
          ))}
          <Button size="sm" variant="ghost" disabled={current >= totalPages} onClick={() => setPage(current + 1)} aria-label="next">
            ›
          </Button>
        </div>
      )}
      <div className="sticky bottom-0 mt-6 flex items-center justify-between gap-3 border-t bg-background py-3">
        <span className="text-sm">
          {t("mockInterview.index.selectedPosition")}: <strong data-testid="mock-selected">{selected ?? "—"}</strong>
        </span>
        <Button disabled={!selected || starting} onClick={start} data-testid="mock-start">
          {starting ? t("mockInterview.index.starting") : t("mockInterview.index.start")}
        </Button>
      </div>
    </PageContainer>
  );
}
