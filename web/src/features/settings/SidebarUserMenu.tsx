import { useState } from "react";
import { Settings } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Button } from "@/components/ui/button";
import { SettingsDialog } from "./SettingsDialog";

export interface SidebarUserMenuProps {
  collapsed?: boolean;
}

/** The button row at the foot of the sidebar. */
export function SidebarUserMenu({ collapsed = false }: SidebarUserMenuProps) {
  const { t } = useTranslation();
  const [settingsOpen, setSettingsOpen] = useState(false);
  return (
    <div className={collapsed ? "grid grid-cols-1 gap-1" : "grid grid-cols-2 gap-1"}>
      <Button variant="ghost" size="icon" aria-label={t("window.settings")} onClick={() => setSettingsOpen(true)}>
        <Settings className="h-4 w-4" />
      </Button>
      <SettingsDialog open={settingsOpen} onOpenChange={setSettingsOpen} />
    </div>
  );
}
