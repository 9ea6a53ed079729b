import { useState, type ReactNode } from "react";
import { Button } from "@/components/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/components/ui/card";
import { mergeClassNames } from "@/lib/utils";
import { SignInDialog } from "./SignInDialog";

export const DEFAULT_PROMPT_TITLE = "Sign in to continue";
export const DEFAULT_PROMPT_DESCRIPTION = "Sign in to access your workspace.";
export const DEFAULT_PROMPT_ACTION = "Sign in";

export interface SignInPromptCardProps {
  title?: string;
  description?: string;
  actionLabel?: string;
  className?: string;
  compact?: boolean;
}

export function SignInPromptCard({
  title = DEFAULT_PROMPT_TITLE,
  description = DEFAULT_PROMPT_DESCRIPTION,
  actionLabel = DEFAULT_PROMPT_ACTION,
  className,
  compact = false,
}: SignInPromptCardProps) {
  const [open, setOpen] = useState(false);
  return (
    <Card className={mergeClassNames(compact ? "p-3" : "p-6", className)}>
      <CardHeader className={compact ? "p-0 pb-2" : undefined}>
        <CardTitle className={compact ? "text-base" : undefined}>{title}</CardTitle>
        <CardDescription>{description}</CardDescription>
      </CardHeader>
      <CardContent className={compact ? "p-0" : undefined}>
        {!open && <Button onClick={() => setOpen(true)}>{actionLabel}</Button>}
      </CardContent>
      <SignInDialog open={open} onOpenChange={setOpen} title={title} />
    </Card>
  );
}

export interface SignInRequiredStateProps {
  icon?: ReactNode;
  title?: string;
  description?: string;
  actionLabel?: string;
  className?: string;
}

export function SignInRequiredState({
  icon,
  title = DEFAULT_PROMPT_TITLE,
  description = DEFAULT_PROMPT_DESCRIPTION,
  actionLabel = DEFAULT_PROMPT_ACTION,
  className,
}: SignInRequiredStateProps) {
  const [open, setOpen] = useState(false);
  return (
    <div className={mergeClassNames("flex min-h-[360px] flex-col items-center justify-center gap-3 text-center", className)}>
      {icon}
      <h2 className="text-lg font-semibold">{title}</h2>
      <p className="max-w-sm text-sm text-muted-foreground">{description}</p>
      <Button size="lg" onClick={() => setOpen(true)}>
        {actionLabel}
      </Button>
      <SignInDialog open={open} onOpenChange={setOpen} title={title} />
    </div>
  );
}
