/**
 * A question or answer beside its translation. The source text is always shown; the translation
 * column appears once the text is set up for translation and something of it is translated or on its way.
 */
import { useEffect, useMemo, type CSSProperties, type ReactNode } from "react";
import { Loader2 } from "lucide-react";
import { useTranslation } from "react-i18next";
import { MarkdownContent } from "@/features/answers";
import { mergeClassNames } from "@/lib/utils";
import { useTranslationContext } from "./TranslationProvider";
import {
  isComplete,
  targetLanguageOf,
  translationCacheKey,
  translationSegmentKey,
  type TranslationKind,
  type TranslationResult,
} from "./translationResult";
import { splitTranslationSegments, translationSegments } from "./translationSegments";

export interface TranslationViewProps {
  kind: TranslationKind;
  /** The source text. */
  source: string;
  /** The source text is final. */
  complete: boolean;
  eligible?: boolean;
  isMobile?: boolean;
  fontSizePx?: number;
  style?: CSSProperties;
  /** The source text as the card renders it. */
  children?: ReactNode;
}

interface ShownSegment {
  source: string;
  result?: TranslationResult;
  failed: boolean;
}

export function TranslationView({ kind, source, complete, eligible = true, isMobile, fontSizePx, style, children }: TranslationViewProps) {
  const { t } = useTranslation();
  const context = useTranslationContext();
  const language = context ? targetLanguageOf(context.settings, kind) : "";
  const considered = context !== null && eligible && (language !== "" || context.kindsWithResults.has(kind));
  const segments = useMemo(() => (considered ? translationSegments(kind, source, complete) : []), [considered, kind, source, complete]);

  const request = context?.request;
  useEffect(() => {
    if (!request || language === "") return;
    for (const segment of segments) request(kind, segment);
  }, [request, language, kind, segments]);

  if (!context || !eligible || source.trim() === "") return <>{children}</>;

  const lookup = (segment: string): TranslationResult | undefined =>
    language !== ""
      ? context.results.get(translationCacheKey(kind, language, segment))
      : context.bySegment.get(translationSegmentKey(kind, segment));
  const show = (segment: string): ShownSegment => {
    const result = lookup(segment);
    const failed = result?.failed === true || (language !== "" && context.errors.has(translationCacheKey(kind, language, segment)));
    return { source: segment, result, failed };
  };

  let shown = segments.map(show);
  if (kind === "question" && !shown.some((s) => s.result)) {
    // Translations kept per sentence (a long question, or one relayed from elsewhere).
    const sentences = splitTranslationSegments(source, complete).map(show).filter((s) => s.result);
    if (sentences.length > 0) shown = sentences;
  }
  const anyResult = shown.some((s) => s.result);
  const anyFailed = shown.some((s) => s.failed);
  if (!considered || (language === "" && !anyResult)) return <>{children}</>;
  if (!anyResult && shown.length > 0 && shown.every((s) => context.isSkipped(kind, s.source))) return <>{children}</>;

  const shownLanguage = language || shown.find((s) => s.result)?.result?.language || "";
  const languageName = t(`interview.translation.languages.${shownLanguage}`, { defaultValue: shownLanguage });
  let waitingKey: string | null = null;
  if (language !== "" && !anyResult && !anyFailed) {
    if (complete) waitingKey = "interview.translation.waiting";
    else waitingKey = kind === "answer" ? "interview.translation.waitingForAnswer" : "interview.translation.listening";
  }

  return (
    <div
      data-translation-layout="parallel"
      data-translation-kind={kind}
      className={mergeClassNames("grid gap-3", isMobile ? "grid-cols-1" : "grid-cols-2")}
      style={style}
    >
      <div className="min-w-0" data-translation-column="original">
        <div className="mb-1 text-[11px] font-medium text-muted-foreground">{t("interview.translation.original")}</div>
        {children}
      </div>
      <section
        aria-label={t("interview.translation.title")}
        className={mergeClassNames("min-w-0", isMobile ? "border-t border-border pt-2" : "border-l border-border pl-3")}
        data-translation-column="translation"
        lang={shownLanguage || undefined}
      >
        <div className="mb-1 text-[11px] font-medium text-muted-foreground">{t("interview.translation.label", { language: languageName })}</div>
        {shown.map(({ source: segment, result, failed }) =>
          result || failed ? (
            <div key={segment} data-translation-segment={isComplete(result) ? "complete" : failed ? "failed" : "streaming"}>
              {result && (
                <MarkdownContent
                  content={result.text}
                  streaming={!isComplete(result) && !failed}
                  fitWidth
                  isMobile={isMobile}
                  fontSizePx={fontSizePx}
                  // A question's source is plain text: its translation starts on the same line.
                  className={kind === "question" ? "[&>*:first-child]:mt-0" : undefined}
                />
              )}
              {failed && <p className="text-xs text-destructive">{t("interview.translation.failed")}</p>}
            </div>
          ) : null,
        )}
        {waitingKey && (
          <p className="flex items-center gap-1.5 text-xs text-muted-foreground" data-translation-waiting>
            <Loader2 className="h-3 w-3 animate-spin" aria-hidden="true" />
            {t(waitingKey)}
          </p>
        )}
      </section>
    </div>
  );
}
