import type { AnchorHTMLAttributes, MouseEvent } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { isDesktopShell } from "@/features/layout";
import { openUrl } from "@/platform/app";

export interface OutsideLinkProps extends Omit<AnchorHTMLAttributes<HTMLAnchorElement>, "href" | "target" | "rel"> {
  href: string;
  /** A web page for a new browser tab; a mail link opens the mail program instead. */
  newTab?: boolean;
}

/**
 * A link that leaves the app. In a browser an ordinary link (a new tab without a referrer for
 * web pages); inside the desktop app the page cannot open windows, so the system opens it.
 */
export function OutsideLink({ href, newTab = false, onClick, ...props }: OutsideLinkProps) {
  const { t } = useTranslation();
  const open = (event: MouseEvent<HTMLAnchorElement>) => {
    onClick?.(event);
    if (event.defaultPrevented || !isDesktopShell()) return;
    event.preventDefault();
    openUrl(href).catch((error: unknown) => {
      console.error("Failed to open link:", error);
      toast.error(t("interfaceText.unexpectedError"));
    });
  };
  return (
    <a
      href={href}
      target={newTab ? "_blank" : undefined}
      rel={newTab ? "noopener noreferrer" : undefined}
      onClick={open}
      {...props}
    />
  );
}
