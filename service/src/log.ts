export interface Logger {
  info(message: string): void;
  error(message: string, error?: unknown): void;
}

/**
 * Callers pass paths, never full URLs or headers: tokens travel in headers and socket query
 * strings, and neither may reach a log.
 */
export function createLogger(enabled: boolean): Logger {
  return {
    info(message) {
      if (enabled) console.log(`[service] ${message}`);
    },
    error(message, error) {
      const detail = error instanceof Error ? `${error.name}: ${error.message}\n${error.stack ?? ""}` : "";
      console.error(`[service] ${message}${detail ? `\n${detail}` : ""}`);
    },
  };
}
