import { forwardRef } from "react";
import { Search, X } from "lucide-react";
import { useTranslation } from "react-i18next";

export interface PickerSearchFieldProps {
  value: string;
  onChange: (text: string) => void;
  placeholder: string;
  testId?: string;
}

/** A search input with a clear button while it holds text. */
export const PickerSearchField = forwardRef<HTMLInputElement, PickerSearchFieldProps>(function PickerSearchField(
  { value, onChange, placeholder, testId },
  ref,
) {
  const { t } = useTranslation();
  return (
    <div className="relative border-b p-2">
      <Search className="pointer-events-none absolute left-5 top-1/2 h-4 w-4 -translate-y-1/2 text-muted-foreground" aria-hidden="true" />
      <input
        ref={ref}
        type="search"
        value={value}
        placeholder={placeholder}
        aria-label={placeholder}
        data-testid={testId}
        onChange={(event) => onChange(event.target.value)}
        className="h-11 w-full rounded-md border border-input bg-background pl-9 pr-12 text-base placeholder:text-muted-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring md:h-9 md:text-sm [&::-webkit-search-cancel-button]:hidden"
      />
      {value !== "" && (
        <button
          type="button"
          aria-label={t("interview.jobSelector.clear")}
          title={t("interview.jobSelector.clear")}
          onClick={() => onChange("")}
          className="absolute right-2 top-1/2 inline-flex h-11 w-11 -translate-y-1/2 items-center justify-center rounded-md text-muted-foreground hover:bg-accent hover:text-accent-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring md:h-7 md:w-7"
        >
          <X className="h-4 w-4" aria-hidden="true" />
        </button>
      )}
    </div>
  );
});
