import { useState, type KeyboardEvent } from "react";
import { ArrowLeft, Lightbulb, Loader2, Pin, PinOff, Plus, Save, Search, Tags, X } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useLocation } from "react-router-dom";
import { useHotwordGroupList } from "@/api/endpoints";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import { Skeleton } from "@/components/ui/skeleton";
import { Textarea } from "@/components/ui/textarea";
import { useAuth } from "@/features/auth";
import { CapacityBanner } from "@/features/capacity";
import { EmptyState, MobileHeaderAction, PageContainer, keepFromMe, pageCardClass } from "@/features/layout";
import { mergeClassNames } from "@/lib/utils";
import { Link, useParams } from "@/router";
import { hotwordKey, parseHotwordInput } from "./hotwordRules";
import { useHotwordEditor } from "./useHotwordEditor";
import { useHotwordTier } from "./useHotwordTier";

const GROUP_LIST_PARAMS = { page: 1, size: 100 } as const;
const TIPS = ["company", "technical", "pin", "filler"] as const;

function BulkCounts({ text }: { text: string }) {
  const { t } = useTranslation();
  if (text.trim() === "") return null;
  const parsed = parseHotwordInput(text);
  const warnings = [
    ["hotwords.detail.duplicateWarning", parsed.duplicates.length],
    ["hotwords.detail.invalidWarning", parsed.invalid.length],
    ["hotwords.detail.tooLongWarning", parsed.tooLong.length],
  ] as const;
  return (
    <div className="flex flex-wrap gap-x-4 gap-y-1 text-xs" data-testid="hotword-bulk-counts">
      <span className="text-foreground">{t("hotwords.detail.batchCount", { count: parsed.words.length })}</span>
      {warnings.map(([key, count]) =>
        count > 0 ? (
          <span key={key} className="text-amber-700 dark:text-amber-400">
            {t(key, { count })}
          </span>
        ) : null,
      )}
    </div>
  );
}

/** One library's words: added one by one or in bulk, pinned, removed, and saved as a whole. */
export function HotwordGroupDetailPage() {
  const { t } = useTranslation();
  const { id } = useParams();
  const groupId = Number(id);
  const { search } = useLocation();
  const { isAuthenticated } = useAuth();
  const tier = useHotwordTier();
  const editor = useHotwordEditor(groupId, tier.maxWords, tier.shownWordLimit);
  const groups = useHotwordGroupList(GROUP_LIST_PARAMS, { query: { enabled: isAuthenticated } });
  const [single, setSingle] = useState("");
  const [bulk, setBulk] = useState("");
  const [filter, setFilter] = useState("");

  const group = groups.data?.list?.find((g) => g.id === groupId);
  const name = group?.group_name ?? (groups.isPending ? null : t("hotwords.detail.title"));
  const full = tier.maxWords !== undefined && editor.list.length >= tier.maxWords;

  const addSingle = () => {
    if (editor.addWords(single) === "added") setSingle("");
  };
  const addBulk = () => {
    if (parseHotwordInput(bulk).words.length === 0) return;
    if (editor.addWords(bulk) !== "limit") setBulk("");
  };
  const onSingleKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter" && !event.nativeEvent.isComposing) {
      event.preventDefault();
      addSingle();
    }
  };

  const needle = filter.trim().toLocaleLowerCase();
  const shown = needle === "" ? editor.list : editor.list.filter((d) => hotwordKey(d.word).includes(needle));
  const saveButton = (
    <Button onClick={() => void editor.save()} disabled={!editor.canSave} data-testid="hotword-save">
      {editor.saving ? <Loader2 className="animate-spin" aria-hidden="true" /> : <Save aria-hidden="true" />}
      {t("common.save")}
    </Button>
  );

  return (
    <PageContainer data-testid="hotword-detail-page">
      <MobileHeaderAction>{saveButton}</MobileHeaderAction>
      <header className="mb-4 hidden flex-col gap-3 md:flex md:flex-row md:items-start md:justify-between">
        <div className="flex min-w-0 flex-col gap-1">
          <Link
            to={keepFromMe(search, "/hotwords")}
            className="mb-1 inline-flex items-center gap-1 text-sm text-muted-foreground hover:text-foreground"
          >
            <ArrowLeft className="h-4 w-4" aria-hidden="true" />
            {t("hotwords.detail.back")}
          </Link>
          <div className="flex flex-wrap items-center gap-2">
            {name === null ? <Skeleton className="h-7 w-48" /> : <h1 className="truncate text-2xl font-semibold">{name}</h1>}
            <Badge variant="secondary" data-testid="hotword-total">
              {t("hotwords.detail.totalWords", { count: editor.list.length })}
              {tier.known ? ` / ${tier.shownWordLimit}` : ""}
            </Badge>
          </div>
          <p className="text-sm text-muted-foreground">{t("hotwords.detail.description")}</p>
        </div>
        <div className="shrink-0">{saveButton}</div>
      </header>

      <CapacityBanner
        className="mb-4"
        title={t("interfaceText.vocabularyFull")}
        description={t("interfaceText.vocabularyFullHint")}
        current={editor.list.length}
        limit={tier.shownWordLimit}
        currentTier={tier.currentTier}
        nextTier={tier.nextTier}
      />

      <div className="grid gap-4 lg:grid-cols-[minmax(0,1fr)_18rem]">
        <div className="flex min-w-0 flex-col gap-4">
          <section className={mergeClassNames(pageCardClass, "flex flex-col gap-4 p-4")}>
            <div className="flex flex-col gap-2">
              <label htmlFor="hotword-single" className="text-sm font-medium">
                {t("hotwords.detail.singleAdd")}
              </label>
              <div className="flex gap-2">
                <Input
                  id="hotword-single"
                  value={single}
                  disabled={full}
                  placeholder={t("hotwords.detail.singlePlaceholder")}
                  onChange={(event) => setSingle(event.target.value)}
                  onKeyDown={onSingleKey}
                  autoComplete="off"
                />
                <Button variant="outline" onClick={addSingle} disabled={full}>
                  <Plus aria-hidden="true" />
                  {t("hotwords.detail.add")}
                </Button>
              </div>
            </div>
            <div className="flex flex-col gap-2">
              <label htmlFor="hotword-bulk" className="text-sm font-medium">
                {t("hotwords.detail.batchAdd")}
              </label>
              <Textarea
                id="hotword-bulk"
                value={bulk}
                disabled={full}
                rows={4}
                placeholder={t("hotwords.detail.batchPlaceholder")}
                onChange={(event) => setBulk(event.target.value)}
              />
              <BulkCounts text={bulk} />
              <div className="flex flex-wrap items-center justify-between gap-2">
                <span className="text-xs text-muted-foreground">
                  {tier.maxWords !== undefined ? t("hotwords.detail.batchLimitHint", { limit: tier.maxWords }) : null}
                </span>
                <Button variant="outline" onClick={addBulk} disabled={full}>
                  {t("hotwords.detail.importWords")}
                </Button>
              </div>
            </div>
          </section>

          <section className={mergeClassNames(pageCardClass, "flex flex-col gap-3 p-4")}>
            <div className="flex flex-wrap items-center justify-between gap-2">
              <h2 className="font-semibold">{t("hotwords.detail.words")}</h2>
              <div className="relative w-full sm:w-56">
                <Search className="absolute left-2.5 top-2.5 h-4 w-4 text-muted-foreground" aria-hidden="true" />
                <Input
                  className="pl-8"
                  value={filter}
                  placeholder={t("hotwords.detail.searchPlaceholder")}
                  aria-label={t("hotwords.detail.searchPlaceholder")}
                  onChange={(event) => setFilter(event.target.value)}
                />
              </div>
            </div>
            {editor.loading ? (
              <div className="flex flex-wrap gap-2">
                {Array.from({ length: 12 }, (_, i) => (
                  <Skeleton key={i} className="h-8 w-24 rounded-full" />
                ))}
              </div>
            ) : editor.list.length === 0 ? (
              <EmptyState
                className="md:min-h-[200px]"
                icon={<Tags aria-hidden="true" />}
                title={t("hotwords.detail.empty.title")}
                description={t("hotwords.detail.empty.description")}
              />
            ) : (
              <ul className="flex flex-wrap gap-2" data-testid="hotword-list">
                {shown.map((draft) => (
                  <li
                    key={hotwordKey(draft.word)}
                    data-testid="hotword-chip"
                    data-pinned={draft.pinned}
                    className={mergeClassNames(
                      "flex items-center gap-1 rounded-full border py-1 pl-3 pr-1 text-sm",
                      draft.pinned && "border-amber-300 bg-amber-50 text-amber-900 dark:border-amber-800 dark:bg-amber-950/40 dark:text-amber-100",
                    )}
                  >
                    <span className="max-w-[16rem] truncate">{draft.word}</span>
                    <Button
                      size="icon"
                      variant="ghost"
                      className="h-6 w-6 rounded-full"
                      title={t(draft.pinned ? "hotwords.detail.unpin" : "hotwords.detail.pin")}
                      aria-label={`${t(draft.pinned ? "hotwords.detail.unpin" : "hotwords.detail.pin")} ${draft.word}`}
                      onClick={() => editor.togglePin(draft.word)}
                    >
                      {draft.pinned ? <PinOff aria-hidden="true" /> : <Pin aria-hidden="true" />}
                    </Button>
                    <Button
                      size="icon"
                      variant="ghost"
                      className="h-6 w-6 rounded-full"
                      title={t("hotwords.detail.remove")}
                      aria-label={`${t("hotwords.detail.remove")} ${draft.word}`}
                      onClick={() => editor.remove(draft.word)}
                    >
                      <X aria-hidden="true" />
                    </Button>
                  </li>
                ))}
              </ul>
            )}
          </section>
        </div>

        <aside className={mergeClassNames(pageCardClass, "h-fit p-4")}>
          <h2 className="mb-3 flex items-center gap-2 font-semibold">
            <Lightbulb className="h-4 w-4 text-amber-500" aria-hidden="true" />
            {t("hotwords.detail.tipsTitle")}
          </h2>
          <ul className="flex list-disc flex-col gap-2 pl-5 text-sm text-muted-foreground">
            {TIPS.map((tip) => (
              <li key={tip}>{t(`hotwords.detail.tips.${tip}`)}</li>
            ))}
          </ul>
        </aside>
      </div>
    </PageContainer>
  );
}
