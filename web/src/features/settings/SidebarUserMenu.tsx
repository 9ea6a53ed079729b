import { useState, type ReactNode } from "react";
import { Headset, LogOut, Settings } from "lucide-react";
import { useTranslation } from "react-i18next";
import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
} from "@/components/ui/alert-dialog";
import { Button } from "@/components/ui/button";
import { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from "@/components/ui/tooltip";
import { ContactSupportDialog, useAuth, useLogout } from "@/features/auth";
import { mergeClassNames } from "@/lib/utils";
import { SettingsDialog } from "./SettingsDialog";

export interface SidebarUserMenuProps {
  collapsed?: boolean;
}

interface RowButtonProps {
  label: string;
  testId: string;
  onClick: () => void;
  children: ReactNode;
}

function RowButton({ label, testId, onClick, children }: RowButtonProps) {
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <Button
          type="button"
          variant="ghost"
          size="icon"
          className="w-full"
          aria-label={label}
          data-testid={testId}
          onClick={onClick}
        >
          {children}
        </Button>
      </TooltipTrigger>
      <TooltipContent side="top">{label}</TooltipContent>
    </Tooltip>
  );
}

/** The button row at the foot of the sidebar: sign out, contact support and settings. */
export function SidebarUserMenu({ collapsed = false }: SidebarUserMenuProps) {
  const { t } = useTranslation();
  const { isAuthenticated } = useAuth();
  const logout = useLogout();
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [supportOpen, setSupportOpen] = useState(false);
  const [logoutOpen, setLogoutOpen] = useState(false);
  const [loggingOut, setLoggingOut] = useState(false);

  const confirmLogout = async () => {
    setLoggingOut(true);
    try {
      await logout();
    } finally {
      setLoggingOut(false);
      setLogoutOpen(false);
    }
  };

  const columns = collapsed ? "grid-cols-1" : isAuthenticated ? "grid-cols-3" : "grid-cols-2";
  return (
    <TooltipProvider delayDuration={200}>
      <div className={mergeClassNames("grid gap-1", columns)} data-testid="sidebar-user-menu">
        {isAuthenticated && (
          <RowButton label={t("buttons.logout")} testId="sign-out" onClick={() => setLogoutOpen(true)}>
            <LogOut aria-hidden="true" />
          </RowButton>
        )}
        <RowButton label={t("home.contactSupport.button")} testId="contact-support" onClick={() => setSupportOpen(true)}>
          <Headset aria-hidden="true" />
        </RowButton>
        <RowButton label={t("window.settings")} testId="open-settings" onClick={() => setSettingsOpen(true)}>
          <Settings aria-hidden="true" />
        </RowButton>
      </div>

      <ContactSupportDialog open={supportOpen} onOpenChange={setSupportOpen} />
      <SettingsDialog open={settingsOpen} onOpenChange={setSettingsOpen} />
      <AlertDialog open={logoutOpen} onOpenChange={(open) => !loggingOut && setLogoutOpen(open)}>
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>{t("dialog.logoutTitle")}</AlertDialogTitle>
            <AlertDialogDescription>{t("dialog.logoutDescription")}</AlertDialogDescription>
          </AlertDialogHeader>
          <AlertDialogFooter>
            <AlertDialogCancel disabled={loggingOut}>{t("dialog.cancel")}</AlertDialogCancel>
            <AlertDialogAction
              disabled={loggingOut}
              onClick={(event) => {
                // Stay open until the service has answered.
                event.preventDefault();
                void confirmLogout();
              }}
            >
              {t("dialog.confirm")}
            </AlertDialogAction>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>
    </TooltipProvider>
  );
}
