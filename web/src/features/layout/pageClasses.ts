/**
 * Class strings shared by the pages, so lists, toolbars and sheet dialogs look the same on
 * every screen: soft rounded cards on phones, bordered cards from 768 px.
 */

/** List and table cards. */
export const pageCardClass =
  "rounded-[28px] bg-card text-card-foreground shadow-sm md:rounded-xl md:border md:shadow-none";

/** Toolbar cards (search fields, filters, a row of actions). */
export const compactCardClass =
  "rounded-2xl bg-card p-3 text-card-foreground shadow-sm md:rounded-lg md:border md:p-2 md:shadow-none";

/**
 * A dialog laid out as header, scrolling body and footer. On phones a full-height sheet with a
 * drag handle; from 640 px a padded panel. Pass to `DialogContent`.
 */
export const sheetDialogContentClass =
  "flex h-[calc(var(--app-dynamic-viewport-height)-12px)] flex-col gap-0 overflow-hidden p-0 pb-0 sm:h-auto sm:max-h-[calc(var(--app-dynamic-viewport-height)-2rem)] sm:p-0";

export const sheetDialogHandleClass = "mx-auto mt-2 h-1.5 w-10 shrink-0 rounded-full bg-muted-foreground/30 sm:hidden";

export const sheetDialogHeaderClass = "shrink-0 border-b px-5 pb-3 pt-3 text-left sm:px-6 sm:pt-6";

export const sheetDialogBodyClass = "min-h-0 flex-1 overflow-y-auto overscroll-contain px-5 py-4 sm:px-6";

export const sheetDialogFooterClass =
  "flex shrink-0 flex-col-reverse gap-2 border-t px-5 pt-3 pb-[calc(0.75rem+env(safe-area-inset-bottom))] sm:flex-row sm:justify-end sm:px-6 sm:pb-6 [&>button]:h-11 [&>button]:w-full [&>button]:rounded-full sm:[&>button]:w-auto sm:[&>button]:rounded-md md:[&>button]:h-9";
