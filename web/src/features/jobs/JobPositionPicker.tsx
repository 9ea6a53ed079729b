import { forwardRef, useCallback, useEffect, useImperativeHandle, useRef, useState, type ButtonHTMLAttributes } from "react";
import { ChevronDown } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Input } from "@/components/ui/input";
import { Popover, PopoverContent, PopoverTrigger } from "@/components/ui/popover";
import { useMediaQuery } from "@/lib/useMediaQuery";
import { mergeClassNames } from "@/lib/utils";
import { JOB_TAXONOMY } from "./jobTaxonomy";
import { LanguageStep } from "./LanguageStep";
import { PickerSearchField } from "./PickerSearchField";
import { POPUP_OFFSET_PX, POPUP_WIDTH_CLASS_NAME, SEARCH_FOCUS_DELAY_MS, popupHeightStyle } from "./pickerGeometry";
import { INITIAL_PICKER_STATE, pickerTransition, triggerLabel, type PickerAction, type PickerState } from "./pickerState";
import { DrillDownBrowser, TwoColumnBrowser } from "./PositionBrowser";
import { PositionSearchResults } from "./PositionSearchResults";
import { isSearching } from "./positionSearch";
import { usePopupHeight } from "./usePopupHeight";

type TriggerAttributes = Omit<ButtonHTMLAttributes<HTMLButtonElement>, "value" | "onChange" | "placeholder" | "className">;

export interface JobPositionPickerProps extends TriggerAttributes {
  /** The current position value; shown as given, never parsed. */
  value: string;
  onChange: (value: string) => void;
  placeholder?: string;
  className?: string;
}

/**
 * A category → sub-category → position chooser that yields one line of text, with a
 * programming-language step for engineering positions and a free-text mode for anything else.
 * Extra attributes (id, aria-*) land on the control, so form labels and messages attach to it.
 */
export const JobPositionPicker = forwardRef<HTMLElement, JobPositionPickerProps>(function JobPositionPicker(
  { value, onChange, placeholder, className, disabled, ...controlProps },
  ref,
) {
  const { t } = useTranslation();
  const [state, setState] = useState<PickerState>(INITIAL_PICKER_STATE);
  const stateRef = useRef(state);
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;
  const triggerRef = useRef<HTMLButtonElement>(null);
  const customRef = useRef<HTMLInputElement>(null);
  const positionSearchRef = useRef<HTMLInputElement>(null);
  const languageSearchRef = useRef<HTMLInputElement>(null);
  const wide = useMediaQuery("(min-width: 640px)");
  const height = usePopupHeight(triggerRef, state.open);

  useImperativeHandle(ref, () => (customRef.current ?? triggerRef.current) as HTMLElement, [state.custom]);

  const dispatch = useCallback((action: PickerAction) => {
    const { state: next, value: emitted } = pickerTransition(stateRef.current, action);
    stateRef.current = next;
    setState(next);
    if (emitted !== undefined) onChangeRef.current(emitted);
  }, []);

  useEffect(() => {
    if (!state.open) return;
    const target = state.languageStep ? languageSearchRef : positionSearchRef;
    const timer = window.setTimeout(() => target.current?.focus(), SEARCH_FOCUS_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [state.open, state.languageStep]);

  const label = triggerLabel(state, value, {
    custom: t("interview.jobSelector.customPositionPlaceholder"),
    given: placeholder,
    fallback: t("interview.jobSelector.placeholder"),
  });

  if (state.custom) {
    return (
      <Input
        ref={customRef}
        value={value}
        disabled={disabled}
        placeholder={t("interview.jobSelector.customPositionPlaceholder")}
        onChange={(event) => onChangeRef.current(event.target.value)}
        data-testid="job-picker-custom-input"
        className={className}
        {...(controlProps as Record<string, unknown>)}
        autoFocus
      />
    );
  }

  const searching = isSearching(state.positionSearch);

  return (
    <Popover open={state.open} onOpenChange={(open) => dispatch({ type: "setOpen", open })}>
      <PopoverTrigger asChild>
        <button
          ref={triggerRef}
          type="button"
          disabled={disabled}
          data-testid="job-picker-trigger"
          className={mergeClassNames(
            "flex h-11 w-full items-center justify-between gap-2 rounded-xl border border-input bg-background px-3 py-2 text-left text-base ring-offset-background focus:outline-none focus-visible:ring-2 focus-visible:ring-ring focus-visible:ring-offset-2 disabled:cursor-not-allowed disabled:opacity-50 md:h-9 md:rounded-md md:text-sm",
            className,
          )}
          {...controlProps}
        >
          <span className={mergeClassNames("min-w-0 flex-1 truncate", label.placeholder && "text-muted-foreground")}>
            {label.text}
          </span>
          <ChevronDown className="h-4 w-4 shrink-0 opacity-50" aria-hidden="true" />
        </button>
      </PopoverTrigger>
      <PopoverContent
        align="start"
        sideOffset={POPUP_OFFSET_PX}
        collisionPadding={POPUP_OFFSET_PX}
        data-testid="job-picker-popup"
        style={popupHeightStyle(height)}
        className={mergeClassNames(
          POPUP_WIDTH_CLASS_NAME,
          "flex max-h-[var(--radix-popover-content-available-height)] flex-col overflow-hidden p-0",
        )}
        onOpenAutoFocus={(event) => event.preventDefault()}
        // Inside a modal dialog the page's scroll lock would swallow the wheel otherwise.
        onWheel={(event) => event.stopPropagation()}
      >
        {state.languageStep ? (
          <LanguageStep ref={languageSearchRef} state={state} dispatch={dispatch} />
        ) : (
          <>
            <PickerSearchField
              ref={positionSearchRef}
              value={state.positionSearch}
              onChange={(text) => dispatch({ type: "searchPositions", text })}
              placeholder={t("interview.jobSelector.searchPlaceholder")}
              testId="job-picker-search"
            />
            {searching ? (
              <PositionSearchResults taxonomy={JOB_TAXONOMY} text={state.positionSearch} dispatch={dispatch} />
            ) : wide ? (
              <TwoColumnBrowser taxonomy={JOB_TAXONOMY} state={state} dispatch={dispatch} />
            ) : (
              <DrillDownBrowser taxonomy={JOB_TAXONOMY} state={state} dispatch={dispatch} />
            )}
          </>
        )}
      </PopoverContent>
    </Popover>
  );
});
