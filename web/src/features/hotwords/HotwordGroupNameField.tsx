import { useTranslation } from "react-i18next";
import { Input } from "@/components/ui/input";
import { HOTWORD_GROUP_NAME_MAX, limitCodePoints } from "./hotwordRules";

/**
 * The library name, at most 40 characters. Cut here by characters rather than through `maxLength`,
 * which counts UTF-16 units and could split an emoji in two.
 */
export function HotwordGroupNameField({
  value,
  onChange,
  onSubmit,
  autoFocus,
}: {
  value: string;
  onChange: (value: string) => void;
  onSubmit?: () => void;
  autoFocus?: boolean;
}) {
  const { t } = useTranslation();
  return (
    <div className="flex flex-col gap-2">
      <label htmlFor="hotword-group-name" className="text-sm font-medium">
        {t("hotwords.dialog.groupName")}
      </label>
      <Input
        id="hotword-group-name"
        value={value}
        autoFocus={autoFocus}
        autoComplete="off"
        enterKeyHint="done"
        placeholder={t("hotwords.dialog.groupNamePlaceholder")}
        onChange={(event) => onChange(limitCodePoints(event.target.value, HOTWORD_GROUP_NAME_MAX))}
        onKeyDown={(event) => {
          if (event.key === "Enter" && !event.nativeEvent.isComposing && onSubmit) {
            event.preventDefault();
            onSubmit();
          }
        }}
      />
    </div>
  );
}
