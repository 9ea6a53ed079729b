import type { MouseEvent } from "react";
import { ExternalLink } from "lucide-react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import type { ToolSource, ToolTraceEntry } from "@/features/answers";
import { mergeClassNames } from "@/lib/utils";
import { CodeInterpreterResults } from "./CodeInterpreterResults";
import {
  STATUS_TONE,
  TOOL_TRACE_KEY,
  getImageActionDetails,
  getImageActionType,
  getToolProgressText,
  hasToolDetails,
  isWebUrl,
  mergeImageActions,
} from "./labels";
import { openExternalUrl } from "./openExternalUrl";
import { TOOL_ICONS } from "./toolIcons";
import { ToolResultImage } from "./ToolResultImage";

export interface ToolTraceDetailsProps {
  /** One entry, its `status` already the display status. */
  tool: ToolTraceEntry;
  imagePreviewHeaders?: Record<string, string>;
}

function SourceItem({ source }: { source: ToolSource }) {
  const { t } = useTranslation();
  const title = source.title || t(`${TOOL_TRACE_KEY}.untitledSource`);
  const site = source.site || source.site_name || source.url || "";
  const body = (
    <>
      <span className="line-clamp-2 font-medium">{title}</span>
      {site && <span className="block truncate text-muted-foreground">{site}</span>}
    </>
  );
  if (!isWebUrl(source.url)) return <li className="text-xs" data-testid="tool-source-text">{body}</li>;
  const onClick = (event: MouseEvent<HTMLAnchorElement>) => {
    event.preventDefault();
    openExternalUrl(source.url!, { onRefused: () => toast.error(t(`${TOOL_TRACE_KEY}.openLinkFailed`)) });
  };
  return (
    <li className="text-xs">
      <a href={source.url!.trim()} onClick={onClick} rel="noopener noreferrer" className="group flex items-start gap-1 hover:underline" data-testid="tool-source-link">
        <span className="min-w-0 flex-1">{body}</span>
        <ExternalLink className="mt-0.5 h-3 w-3 shrink-0" aria-hidden="true" />
      </a>
    </li>
  );
}

export function ToolTraceDetails({ tool, imagePreviewHeaders }: ToolTraceDetailsProps) {
  const { t } = useTranslation();
  if (!hasToolDetails(tool)) return null;
  const Icon = TOOL_ICONS[tool.tool];
  const results = tool.results;
  const progress = tool.tool === "code_interpreter" ? "" : getToolProgressText(tool, t);
  const imageCount = results?.image_process?.image_count ?? 0;
  const steps = mergeImageActions(results?.image_process);
  const calculator = results?.calculator;
  const knowledge = results?.knowledge?.items ?? [];
  const sources = results?.sources ?? [];

  return (
    <div className="space-y-2 text-xs" data-testid={`tool-details-${tool.tool}`}>
      <div className="flex items-center gap-1.5">
        <Icon className="h-3.5 w-3.5" aria-hidden="true" />
        <span className="font-medium">{t(`${TOOL_TRACE_KEY}.tools.${tool.tool}`)}</span>
        <span className={mergeClassNames("rounded-full border px-1.5 py-px text-[10px]", STATUS_TONE[tool.status])}>
          {t(`${TOOL_TRACE_KEY}.status.${tool.status}`)}
        </span>
      </div>
      {progress && <p className="text-muted-foreground">{progress}</p>}
      {tool.error && <p className="text-red-600 dark:text-red-400">{tool.error}</p>}
      {imageCount > 0 && <p>{t(`${TOOL_TRACE_KEY}.imageCount`, { count: imageCount })}</p>}
      {steps.length > 0 && (
        <section className="space-y-1.5">
          <h4 className="font-medium">{t(`${TOOL_TRACE_KEY}.imageActions`)}</h4>
          <ol className="space-y-2">
            {steps.map((step, index) => {
              const details = getImageActionDetails(step, t);
              return (
                <li key={index} className="space-y-1 rounded border p-1.5" data-testid="tool-image-step">
                  <div className="flex gap-1.5">
                    <span className="font-medium">{getImageActionType(step, t)}</span>
                    {typeof step.image_index === "number" && (
                      <span className="text-muted-foreground">{t(`${TOOL_TRACE_KEY}.imageIndex`, { index: step.image_index + 1 })}</span>
                    )}
                  </div>
                  {step.summary && <p className="line-clamp-2">{step.summary}</p>}
                  {details && <p className="text-muted-foreground">{details}</p>}
                  {step.result_image_url && <ToolResultImage url={step.result_image_url} headers={imagePreviewHeaders} />}
                </li>
              );
            })}
          </ol>
        </section>
      )}
      {tool.tool === "code_interpreter" && <CodeInterpreterResults result={results?.code_interpreter} imageHeaders={imagePreviewHeaders} />}
      {calculator && (calculator.expression || calculator.error || (calculator.result !== undefined && calculator.result !== "")) && (
        <div className="rounded bg-muted p-1.5 font-mono" data-testid="tool-calculator">
          {calculator.expression && <div>{calculator.expression}</div>}
          {calculator.error ? (
            <div className="text-red-600 dark:text-red-400">{calculator.error}</div>
          ) : (
            calculator.result !== undefined && calculator.result !== "" && <div>= {String(calculator.result)}</div>
          )}
        </div>
      )}
      {knowledge.length > 0 && (
        <section className="space-y-1">
          <h4 className="font-medium">{t(`${TOOL_TRACE_KEY}.knowledgeItems`)}</h4>
          <ul className="space-y-1.5">
            {knowledge.map((item, index) => (
              <li key={index}>
                {item.question && <p className="line-clamp-2 font-medium">{item.question}</p>}
                {item.answer && <p className="line-clamp-3 text-muted-foreground">{item.answer}</p>}
              </li>
            ))}
          </ul>
        </section>
      )}
      {sources.length > 0 && (
        <section className="space-y-1">
          <h4 className="font-medium">{t(`${TOOL_TRACE_KEY}.sources`)}</h4>
          <ul className="space-y-1.5">
            {sources.map((source, index) => (
              <SourceItem key={`${source.url ?? ""}-${index}`} source={source} />
            ))}
          </ul>
        </section>
      )}
    </div>
  );
}
