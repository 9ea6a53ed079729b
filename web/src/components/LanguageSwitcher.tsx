import { Check } from "lucide-react";
import { useTranslation } from "react-i18next";
import { normalizeUiLanguage, type UiLanguage } from "@/i18n";
import { Button } from "./ui/button";

const LANGUAGES: { code: UiLanguage; label: string; flag: string }[] = [
  { code: "zh", label: "中文", flag: "🇨🇳" },
  { code: "en", label: "English", flag: "🇺🇸" },
];

export function LanguageSwitcher() {
  const { i18n } = useTranslation();
  const current = normalizeUiLanguage(i18n.language);
  return (
    <div className="grid grid-cols-2 gap-2">
      {LANGUAGES.map(({ code, label, flag }) => {
        const active = code === current;
        return (
          <Button
            key={code}
            type="button"
            variant={active ? "default" : "outline"}
            aria-pressed={active}
            onClick={() => void i18n.changeLanguage(code)}
          >
            <span aria-hidden="true">{flag}</span>
            <span>{label}</span>
            {active && <Check aria-hidden="true" />}
          </Button>
        );
      })}
    </div>
  );
}
