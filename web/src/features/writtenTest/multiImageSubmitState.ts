export type MultiImageSubmitType = "uploading" | "empty" | "ready";

export interface MultiImageSubmitState {
  type: MultiImageSubmitType;
  canSubmit: boolean;
}

function wholeCount(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? Math.max(0, Math.floor(value)) : 0;
}

/** A multi-image question may be asked once every upload has finished and at least one image is in. */
export function getMultiImageSubmitState(input: { imageCount: number; uploadingCount: number }): MultiImageSubmitState {
  if (wholeCount(input.uploadingCount) > 0) return { type: "uploading", canSubmit: false };
  if (wholeCount(input.imageCount) === 0) return { type: "empty", canSubmit: false };
  return { type: "ready", canSubmit: true };
}
