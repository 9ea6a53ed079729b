import { useEffect, useRef, useState, type MouseEvent } from "react";
import { Check, Copy } from "lucide-react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { copyText } from "@/lib/copyText";
import { mergeClassNames } from "@/lib/utils";
import { Button } from "./ui/button";

export const COPIED_FEEDBACK_MS = 2000;

export interface CopyButtonProps {
  text: string;
  className?: string;
}

export function CopyButton({ text, className }: CopyButtonProps) {
  const { t } = useTranslation();
  const [copying, setCopying] = useState(false);
  const [copied, setCopied] = useState(false);
  const resetTimer = useRef<ReturnType<typeof setTimeout>>();

  useEffect(() => () => clearTimeout(resetTimer.current), []);

  const handleClick = async (event: MouseEvent<HTMLButtonElement>) => {
    event.stopPropagation();
    if (!text || copying) return;
    setCopying(true);
    const ok = await copyText(text);
    setCopying(false);
    if (!ok) {
      toast.error(t("common.copyFailed"));
      return;
    }
    // Each success restarts the window, so a second copy keeps the feedback for the full time.
    clearTimeout(resetTimer.current);
    setCopied(true);
    resetTimer.current = setTimeout(() => setCopied(false), COPIED_FEEDBACK_MS);
  };

  return (
    <Button
      type="button"
      variant="outline"
      size="sm"
      className={mergeClassNames("gap-1.5", className)}
      disabled={copying || !text}
      onClick={handleClick}
    >
      {copied ? <Check aria-hidden="true" /> : <Copy aria-hidden="true" />}
      <span aria-live="polite">{copied ? t("common.copied") : t("common.copy")}</span>
    </Button>
  );
}
