import { useEffect, useState, type ReactNode } from "react";
import { isAxiosError } from "axios";
import { AlertTriangle, Copy, Home, RotateCcw } from "lucide-react";
import { ErrorBoundary, type FallbackProps } from "react-error-boundary";
import { clearAuthSession } from "@/auth";
import { copyText } from "@/lib/copyText";
import { SUPPORT_EMAIL } from "@/lib/supportContact";
import { Button } from "./ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "./ui/card";

/** Drops the query and fragment: they can carry short-lived tokens that must not end up in a support mail. */
export function withoutQuery(address: string | undefined | null): string {
  if (!address) return "";
  const cut = address.search(/[?#]/);
  return cut === -1 ? address : address.slice(0, cut);
}

function replyMessage(data: unknown): string | undefined {
  if (data && typeof data === "object" && "message" in data) {
    const message = (data as { message?: unknown }).message;
    if (typeof message === "string" && message) return message;
  }
  return undefined;
}

export function summarizeError(error: unknown): string {
  if (isAxiosError(error)) {
    const status = error.response?.status ?? "";
    const method = error.config?.method?.toUpperCase() ?? "";
    const url = withoutQuery(error.config?.url);
    const message = replyMessage(error.response?.data) ?? error.message ?? "";
    return `[AxiosError] ${status} ${method} ${url} - ${message}`.trim();
  }
  if (error instanceof Error) return error.message;
  return String(error);
}

export function buildErrorReport(error: unknown, pageAddress: string, now: Date): string {
  const lines = [`Page: ${withoutQuery(pageAddress)}`, `Time: ${now.toISOString()}`, `Error: ${summarizeError(error)}`];
  const stack = error instanceof Error ? error.stack : undefined;
  if (stack) lines.push("Stack:", stack);
  return lines.join("\n");
}

function isUnauthorized(error: unknown): boolean {
  return isAxiosError(error) && error.response?.status === 401;
}

export function ErrorFallback({ error }: Pick<FallbackProps, "error">) {
  const [expanded, setExpanded] = useState(false);
  const [copied, setCopied] = useState(false);
  const unauthorized = isUnauthorized(error);

  useEffect(() => {
    if (!unauthorized) return;
    clearAuthSession()
      .then(() => window.location.assign("/home"))
      .catch(() => console.warn("Unlock the system keychain and retry sign out."));
  }, [unauthorized]);

  if (unauthorized) return null;

  const summary = summarizeError(error);
  const stack = error instanceof Error ? error.stack : undefined;

  const copyDetails = async () => {
    const ok = await copyText(buildErrorReport(error, window.location.href, new Date()));
    setCopied(ok);
  };

  return (
    <div className="flex min-h-full w-full items-start justify-center px-4 py-10 sm:items-center">
      <div className="w-full max-w-xl space-y-6">
        <div className="flex flex-col items-center gap-3 text-center">
          <AlertTriangle className="h-10 w-10 text-destructive" aria-hidden="true" />
          <h1 className="text-2xl font-semibold">Something went wrong</h1>
          <p className="text-sm text-muted-foreground">
            If the issue keeps happening, email us at{" "}
            <a className="font-medium text-primary underline-offset-4 hover:underline" href={`mailto:${SUPPORT_EMAIL}`}>
              {SUPPORT_EMAIL}
            </a>
            .
          </p>
        </div>
        <div className="rounded-lg border bg-muted/40 px-4 py-3 text-sm">
          <div className="text-muted-foreground">Support email</div>
          <div className="break-all font-medium">{SUPPORT_EMAIL}</div>
        </div>
        <div className="flex flex-col gap-2 sm:flex-row sm:justify-center">
          <Button type="button" onClick={() => window.location.reload()}>
            <RotateCcw aria-hidden="true" />
            Retry
          </Button>
          <Button type="button" variant="outline" onClick={() => window.location.assign("/")}>
            <Home aria-hidden="true" />
            Go Home
          </Button>
        </div>
        <Card>
          <CardHeader className="flex-row items-center justify-between gap-2 space-y-0">
            <CardTitle className="text-base">Error details</CardTitle>
            <div className="flex gap-2">
              <Button type="button" variant="outline" size="sm" onClick={copyDetails}>
                <Copy aria-hidden="true" />
                <span aria-live="polite">{copied ? "Copied" : "Copy details"}</span>
              </Button>
              {stack && (
                <Button type="button" variant="ghost" size="sm" onClick={() => setExpanded((value) => !value)}>
                  {expanded ? "Collapse" : "Expand"}
                </Button>
              )}
            </div>
          </CardHeader>
          <CardContent>
            <pre className="max-h-72 overflow-auto whitespace-pre-wrap break-words rounded-md bg-muted p-3 font-mono text-xs">
              {summary}
              {expanded && stack ? `\n\n${stack}` : ""}
            </pre>
          </CardContent>
        </Card>
      </div>
    </div>
  );
}

export function AppErrorBoundary({ children }: { children: ReactNode }) {
  return <ErrorBoundary FallbackComponent={ErrorFallback}>{children}</ErrorBoundary>;
}
