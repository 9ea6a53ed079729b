import { Apple, Download, Monitor, Terminal, type LucideIcon } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Button } from "@/components/ui/button";
import { OutsideLink } from "@/features/home";
import type { ReleaseManifest, ReleasePlatform } from "./releaseManifest";

interface PanelText {
  platform: ReleasePlatform;
  icon: LucideIcon;
  nameKey: string;
  downloadKey: string;
  supportKey: string;
  missingKey: string;
}

const PANELS: readonly PanelText[] = [
  {
    platform: "windows-x86_64",
    icon: Monitor,
    nameKey: "clientDownload.platform.windows",
    downloadKey: "clientDownload.windowsDownload",
    supportKey: "clientDownload.windowsSupport",
    missingKey: "clientDownload.noWindowsVersion",
  },
  {
    platform: "darwin-universal",
    icon: Apple,
    nameKey: "clientDownload.platform.macos",
    downloadKey: "clientDownload.macDownload",
    supportKey: "clientDownload.macSupport",
    missingKey: "clientDownload.macComingSoon",
  },
  {
    platform: "linux-x86_64",
    icon: Terminal,
    nameKey: "clientDownload.platform.linux",
    downloadKey: "clientDownload.linuxDownload",
    supportKey: "clientDownload.linuxSupport",
    missingKey: "clientDownload.noLinuxVersion",
  },
];

/**
 * One panel per system. Inside the desktop app the link goes to the system browser (the app
 * opens no windows of its own); in a browser it opens in a new tab.
 */
export function PlatformPanels({ platforms }: { platforms: ReleaseManifest["platforms"] }) {
  const { t } = useTranslation();
  return (
    <div className="grid gap-4 md:grid-cols-3">
      {PANELS.map(({ platform, icon: Icon, nameKey, downloadKey, supportKey, missingKey }) => {
        const artifact = platforms[platform];
        return (
          <div key={platform} className="flex flex-col gap-3 rounded-2xl border p-4" data-testid={`platform-${platform}`}>
            <div className="flex items-center gap-2">
              <Icon aria-hidden="true" className="h-5 w-5 text-primary" />
              <h3 className="font-medium">{t(nameKey)}</h3>
            </div>
            {artifact ? (
              <>
                <Button asChild className="w-full">
                  <OutsideLink href={artifact.url} newTab>
                    <Download aria-hidden="true" />
                    {t(downloadKey)}
                  </OutsideLink>
                </Button>
                <p className="text-xs text-muted-foreground">{t(supportKey)}</p>
              </>
            ) : (
              <p className="text-sm text-muted-foreground">{t(missingKey)}</p>
            )}
          </div>
        );
      })}
    </div>
  );
}
