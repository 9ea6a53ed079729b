import { MutationCache, QueryClient, type Mutation } from "@tanstack/react-query";
import { toast } from "sonner";

export const MUTATION_ERROR_DEDUPE_MS = 2000;
export const GENERIC_REQUEST_FAILURE = "Request failed. Please try again later.";
const HTTP_CLIENT_GENERIC_MESSAGE = "Request failed with status code";

declare module "@tanstack/react-query" {
  interface Register {
    mutationMeta: { handlesError?: boolean } & Record<string, unknown>;
  }
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}

/** The text a failed mutation shows: the service's own message when the reply has one. */
export function mutationErrorText(error: unknown): string {
  let text = error instanceof Error ? error.message : isObject(error) && typeof error.message === "string" ? error.message : "";
  if (isObject(error) && "response" in error) {
    const data = isObject(error.response) ? error.response.data : undefined;
    if (isObject(data) && typeof data.message === "string" && data.message !== "") text = data.message;
    else if (typeof data === "string" && data !== "") text = data;
  }
  if (text.includes(HTTP_CLIENT_GENERIC_MESSAGE)) text = GENERIC_REQUEST_FAILURE;
  return text;
}

function isHandledElsewhere(error: unknown, mutation: Mutation<unknown, unknown, unknown, unknown>): boolean {
  return mutation.meta?.handlesError === true || (isObject(error) && error._handled === true);
}

/**
 * A client whose failed mutations are toasted once: the same text reported again within the
 * window (a double click, a retry loop) does not stack another toast.
 */
export function createQueryClient(showError: (text: string) => void = (text) => toast.error(text)): QueryClient {
  const recent = new Set<string>();
  return new QueryClient({
    defaultOptions: { queries: { retry: 0 } },
    mutationCache: new MutationCache({
      onError: (error, _variables, _context, mutation) => {
        if (isHandledElsewhere(error, mutation)) return;
        const text = mutationErrorText(error);
        if (recent.has(text)) return;
        recent.add(text);
        showError(text);
        setTimeout(() => recent.delete(text), MUTATION_ERROR_DEDUPE_MS);
      },
    }),
  });
}
