import { useEffect, useState } from "react";
import { Loader2 } from "lucide-react";
import { useTranslation } from "react-i18next";
import { ImagePreview } from "@/features/answers";
import { TOOL_TRACE_KEY } from "./keys";
import { fetchToolImage } from "./toolImage";

export interface ToolResultImageProps {
  url: string;
  headers?: Record<string, string>;
}

type ImageState = { kind: "loading" } | { kind: "failed" } | { kind: "ready"; objectUrl: string };

/** A tool's result picture, fetched through the proxy and previewed inside the page. */
export function ToolResultImage({ url, headers }: ToolResultImageProps) {
  const { t } = useTranslation();
  const [state, setState] = useState<ImageState>({ kind: "loading" });
  const [previewOpen, setPreviewOpen] = useState(false);
  // Headers usually arrive as a fresh object each render: only a change of their content refetches.
  const headersKey = JSON.stringify(headers ?? {});

  useEffect(() => {
    const controller = new AbortController();
    let objectUrl: string | null = null;
    setState({ kind: "loading" });
    fetchToolImage(url, JSON.parse(headersKey) as Record<string, string>, controller.signal).then(
      (blob) => {
        if (controller.signal.aborted) return;
        objectUrl = URL.createObjectURL(blob);
        setState({ kind: "ready", objectUrl });
      },
      () => {
        if (!controller.signal.aborted) setState({ kind: "failed" });
      },
    );
    return () => {
      controller.abort();
      if (objectUrl) URL.revokeObjectURL(objectUrl);
    };
  }, [url, headersKey]);

  if (state.kind === "loading") {
    return (
      <div className="flex items-center gap-1.5 text-xs text-muted-foreground" data-testid="tool-image-loading">
        <Loader2 className="h-3.5 w-3.5 animate-spin" aria-hidden="true" />
        <span>{t(`${TOOL_TRACE_KEY}.imagePreviewLoading`)}</span>
      </div>
    );
  }
  if (state.kind === "failed") {
    return (
      <div className="text-xs text-muted-foreground" data-testid="tool-image-unavailable">
        {t(`${TOOL_TRACE_KEY}.imagePreviewUnavailable`)}
      </div>
    );
  }
  return (
    <>
      <button type="button" className="block rounded border bg-background p-0.5" onClick={() => setPreviewOpen(true)}>
        <img src={state.objectUrl} alt={t(`${TOOL_TRACE_KEY}.imagePreview`)} className="max-h-36 w-auto object-contain" data-testid="tool-image" />
      </button>
      {previewOpen && <ImagePreview url={state.objectUrl} onClose={() => setPreviewOpen(false)} />}
    </>
  );
}
