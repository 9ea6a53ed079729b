import { useState } from "react";
import { ChevronDown } from "lucide-react";
import { useTranslation } from "react-i18next";
import { CopyButton } from "@/components/CopyButton";
import { Collapsible, CollapsibleContent, CollapsibleTrigger } from "@/components/ui/collapsible";
import type { CodeExecution, CodeInterpreterResult } from "@/features/answers";
import { mergeClassNames } from "@/lib/utils";
import { TOOL_TRACE_KEY } from "./keys";
import { ToolResultImage } from "./ToolResultImage";

const CODE_KEY = `${TOOL_TRACE_KEY}.code`;

function executionImages(execution: CodeExecution): string[] {
  const images = (execution as { images?: unknown }).images;
  return Array.isArray(images) ? images.filter((x): x is string => typeof x === "string" && x !== "") : [];
}

function ExecutionBlock({ execution, index, imageHeaders }: { execution: CodeExecution; index: number; imageHeaders?: Record<string, string> }) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(index === 0);
  const status = execution.status ?? "";
  const images = executionImages(execution);
  return (
    <Collapsible open={open} onOpenChange={setOpen} className="rounded border" data-testid="code-execution">
      <CollapsibleTrigger className="flex w-full items-center gap-2 px-2 py-1 text-left text-xs font-medium">
        <ChevronDown className={mergeClassNames("h-3.5 w-3.5 transition-transform", !open && "-rotate-90")} aria-hidden="true" />
        <span>{t(`${CODE_KEY}.execution`, { count: index + 1 })}</span>
        {status && <span className="text-muted-foreground">{t(`${CODE_KEY}.status.${status}`, { defaultValue: status })}</span>}
      </CollapsibleTrigger>
      <CollapsibleContent className="space-y-2 px-2 pb-2">
        <section>
          <div className="mb-1 flex items-center justify-between text-xs text-muted-foreground">
            <span>{t(`${CODE_KEY}.source`)}</span>
            <CopyButton text={execution.code ?? ""} className="h-6 px-2 text-xs" />
          </div>
          <pre className="max-h-40 overflow-auto rounded bg-muted p-2 text-xs" data-testid="code-source">{execution.code ?? ""}</pre>
        </section>
        <section>
          <div className="mb-1 flex items-center justify-between text-xs text-muted-foreground">
            <span>{t(`${CODE_KEY}.output`)}</span>
            <CopyButton text={execution.logs ?? ""} className="h-6 px-2 text-xs" />
          </div>
          <pre className="max-h-28 overflow-auto rounded bg-muted p-2 text-xs" data-testid="code-output">
            {execution.logs ? execution.logs : t(`${CODE_KEY}.noOutput`)}
          </pre>
        </section>
        {images.map((url) => (
          <ToolResultImage key={url} url={url} headers={imageHeaders} />
        ))}
        {execution.truncated && <p className="text-xs text-muted-foreground">{t(`${CODE_KEY}.truncated`)}</p>}
      </CollapsibleContent>
    </Collapsible>
  );
}

export interface CodeInterpreterResultsProps {
  result?: CodeInterpreterResult;
  imageHeaders?: Record<string, string>;
}

export function CodeInterpreterResults({ result, imageHeaders }: CodeInterpreterResultsProps) {
  const { t } = useTranslation();
  if (!result) return null;
  const executions = result.executions ?? [];
  return (
    <div className="space-y-2">
      {executions.map((execution, index) => (
        <ExecutionBlock key={execution.id ?? index} execution={execution} index={index} imageHeaders={imageHeaders} />
      ))}
      {executions.length === 0 && (result.execution_count ?? 0) > 0 && (
        <p className="text-xs text-muted-foreground">{t(`${CODE_KEY}.noDetails`)}</p>
      )}
      {result.details_truncated && <p className="text-xs text-muted-foreground">{t(`${CODE_KEY}.truncated`)}</p>}
    </div>
  );
}
