// Shared by Dialog and AlertDialog: a bottom sheet on phones, a centred panel from 640 px.
export const overlayClassName =
  "fixed inset-0 z-50 bg-black/50 backdrop-blur-[2px] data-[state=open]:animate-in data-[state=closed]:animate-out data-[state=closed]:fade-out-0 data-[state=open]:fade-in-0";

export const sheetContentClassName = [
  "fixed z-50 flex flex-col gap-4 border bg-background text-foreground shadow-lg duration-200",
  // phone: bottom sheet
  "inset-x-0 bottom-0 w-full max-h-[calc(var(--app-dynamic-viewport-height)-12px)] overflow-y-auto overscroll-contain rounded-t-[28px] px-5 pt-6 pb-[calc(1.25rem+env(safe-area-inset-bottom))]",
  "data-[state=open]:animate-in data-[state=closed]:animate-out data-[state=closed]:slide-out-to-bottom data-[state=open]:slide-in-from-bottom",
  // from 640 px: centred panel
  "sm:inset-x-auto sm:bottom-auto sm:left-1/2 sm:top-1/2 sm:w-full sm:max-w-lg sm:-translate-x-1/2 sm:-translate-y-1/2 sm:rounded-lg sm:p-6",
  "sm:max-h-[calc(var(--app-viewport-height)-2rem)]",
  "sm:data-[state=closed]:slide-out-to-bottom-0 sm:data-[state=open]:slide-in-from-bottom-0",
  "sm:data-[state=closed]:fade-out-0 sm:data-[state=open]:fade-in-0 sm:data-[state=closed]:zoom-out-95 sm:data-[state=open]:zoom-in-95",
  "sm:data-[state=closed]:slide-out-to-left-1/2 sm:data-[state=closed]:slide-out-to-top-[48%] sm:data-[state=open]:slide-in-from-left-1/2 sm:data-[state=open]:slide-in-from-top-[48%]",
].join(" ");

export const sheetHeaderClassName = "flex flex-col space-y-1.5 text-center sm:text-left";

export const sheetFooterClassName =
  // Markup lists the primary action last; stacked on phones it comes first.
  "flex flex-col-reverse gap-2 sm:flex-row sm:justify-end [&>button]:h-11 [&>button]:w-full [&>button]:rounded-full sm:[&>button]:w-auto sm:[&>button]:rounded-md md:[&>button]:h-9";
