/** Errors of speech synthesis; `i18nKey` lets the error resolvers show the catalogue text. */

export class TTSError extends Error {
  readonly i18nKey?: string;

  constructor(message: string, i18nKey?: string) {
    super(message);
    this.name = "TTSError";
    this.i18nKey = i18nKey;
  }
}

export const TTS_INTERRUPTED_MESSAGE = "TTS playback interrupted";
const INTERRUPTED_NAME = "TTSInterruptedError";

/** The error a synthesis or playback ends with when something newer replaced it. */
export function createTTSInterruptedError(): Error {
  const error = new Error(TTS_INTERRUPTED_MESSAGE);
  error.name = INTERRUPTED_NAME;
  return error;
}

/** Callers ignore interruptions: they are the user's or the page's own doing. */
export function isTTSInterruptedError(error: unknown): boolean {
  return error instanceof Error && error.name === INTERRUPTED_NAME;
}
