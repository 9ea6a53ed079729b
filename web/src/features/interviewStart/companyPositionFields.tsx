import type { ReactNode } from "react";
import { ChevronDown, SlidersHorizontal } from "lucide-react";
import { useFormContext } from "react-hook-form";
import { useTranslation } from "react-i18next";
import { Collapsible, CollapsibleContent, CollapsibleTrigger } from "@/components/ui/collapsible";
import { FormControl, FormDescription, FormField, FormItem, FormLabel, FormMessage } from "@/components/ui/form";
import { Input } from "@/components/ui/input";
import { JobPositionPicker } from "@/features/jobs";
import { mergeClassNames } from "@/lib/utils";

/** The part every start form shares; each form keeps its own texts under its own catalogue group. */
interface CompanyPositionValues {
  company: string;
  position: string;
}

interface CompanyPositionFieldsProps {
  /** Catalogue group holding company, companyPlaceholder, position, positionPlaceholder. */
  texts: "interview.startModal" | "writtenTest.startModal";
  companyDescription?: string;
  positionDescription?: string;
  companyTestId: string;
  disabled?: boolean;
}

/** Company as typed and position from the job picker. */
export function CompanyPositionFields({
  texts,
  companyDescription,
  positionDescription,
  companyTestId,
  disabled,
}: CompanyPositionFieldsProps) {
  const { t } = useTranslation();
  const form = useFormContext<CompanyPositionValues>();
  return (
    <>
      <FormField
        control={form.control}
        name="company"
        render={({ field }) => (
          <FormItem>
            <FormLabel>{t(`${texts}.company`)}</FormLabel>
            <FormControl>
              <Input
                {...field}
                disabled={disabled}
                autoComplete="on"
                enterKeyHint="next"
                placeholder={t(`${texts}.companyPlaceholder`)}
                data-testid={companyTestId}
              />
            </FormControl>
            {companyDescription && <FormDescription>{companyDescription}</FormDescription>}
            <FormMessage />
          </FormItem>
        )}
      />
      <FormField
        control={form.control}
        name="position"
        render={({ field }) => (
          <FormItem>
            <FormLabel>{t(`${texts}.position`)}</FormLabel>
            <FormControl>
              <JobPositionPicker
                ref={field.ref}
                value={field.value}
                onChange={field.onChange}
                onBlur={field.onBlur}
                disabled={disabled}
                placeholder={t(`${texts}.positionPlaceholder`)}
              />
            </FormControl>
            {positionDescription && <FormDescription>{positionDescription}</FormDescription>}
            <FormMessage />
          </FormItem>
        )}
      />
    </>
  );
}

interface AdvancedSectionProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  label: string;
  testId: string;
  className?: string;
  children: ReactNode;
}

/** The folded "advanced settings" block of the start forms. */
export function AdvancedSection({ open, onOpenChange, label, testId, className, children }: AdvancedSectionProps) {
  return (
    <Collapsible open={open} onOpenChange={onOpenChange} className={className}>
      <CollapsibleTrigger
        type="button"
        data-testid={testId}
        className="flex min-h-11 w-full items-center gap-2 rounded-xl px-3 py-2 text-left text-sm font-medium hover:bg-accent focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring md:min-h-9"
      >
        <SlidersHorizontal className="h-4 w-4 text-muted-foreground" aria-hidden="true" />
        <span className="flex-1">{label}</span>
        <ChevronDown className={mergeClassNames("h-4 w-4 transition-transform", open && "rotate-180")} aria-hidden="true" />
      </CollapsibleTrigger>
      {/* Layout sits inside: a display class on the content itself would show it while hidden. */}
      <CollapsibleContent>{children}</CollapsibleContent>
    </Collapsible>
  );
}
