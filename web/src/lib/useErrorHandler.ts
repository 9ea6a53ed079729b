import { useCallback, useMemo } from "react";
import { toast } from "sonner";
import { describeError, type ErrorDescription } from "@/api/errors";

export type ErrorInfo = ErrorDescription;

export type HandleErrorOptions = { showToast?: boolean };

export function getErrorInfo(error: unknown): ErrorInfo {
  return describeError(error);
}

export function useErrorHandler() {
  const handleError = useCallback((error: unknown, options: HandleErrorOptions = {}) => {
    const { showToast = true } = options;
    const info = getErrorInfo(error);
    if (showToast) toast.error(info.title, { description: info.reason, duration: 5000 });
    return info.reason;
  }, []);

  return useMemo(() => ({ handleError, getErrorInfo }), [handleError]);
}
