/**
 * Toasts raised by the start-up code (the entry chunk), which does not carry the toast library:
 * it loads with the toaster just after the first screen, and a toast raised before the toaster
 * has mounted waits for it instead of being lost.
 */
let mounted: () => void = () => undefined;
const toasterMounted = new Promise<void>((resolve) => (mounted = resolve));

/** Called by the toaster once it listens. */
export function markToasterMounted(): void {
  mounted();
}

export function showErrorToast(text: string): void {
  void Promise.all([import("sonner"), toasterMounted]).then(([{ toast }]) => toast.error(text));
}
