/** Caps on what one import may cost the service; every one ends in a refusal the user can read. */
export const IMPORT_LIMITS = {
  uploadBytes: 10 * 1024 * 1024,
  /** Sum of every member of an .xlsx/.docx once inflated. */
  unzippedBytes: 60 * 1024 * 1024,
  zipEntries: 2000,
  pdfPages: 300,
  parseMs: 15_000,
  workerHeapMb: 256,
  /** Rows or chunks one preview returns; the rest is reported as a warning. */
  previewRows: 2000,
  /** Parses allowed at once across all users. */
  concurrentParses: 3,
} as const;

/** A refusal whose message is meant for the user. */
export class ImportRefusal extends Error {
  override name = "ImportRefusal";
}
