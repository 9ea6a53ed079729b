import { Check } from "lucide-react";
import { useTranslation } from "react-i18next";
import { normalizeUiLanguage, type UiLanguage } from "@/i18n";
import { Button } from "./ui/button";

// Each language by its own name; no flag glyphs, which many desktops draw as bare letters.
const LANGUAGES: { code: UiLanguage; label: string }[] = [
  { code: "zh", label: "中文" },
  { code: "en", label: "English" },
];

export function LanguageSwitcher() {
  const { i18n } = useTranslation();
  const current = normalizeUiLanguage(i18n.language);
  return (
    <div className="grid grid-cols-2 gap-2">
      {LANGUAGES.map(({ code, label }) => {
        const active = code === current;
        return (
          <Button
            key={code}
            type="button"
            lang={code === "zh" ? "zh-CN" : "en"}
            variant={active ? "default" : "outline"}
            aria-pressed={active}
            onClick={() => void i18n.changeLanguage(code)}
          >
            <span>{label}</span>
            {active && <Check aria-hidden="true" />}
          </Button>
        );
      })}
    </div>
  );
}
