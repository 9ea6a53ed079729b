/** Four-digit codes the client knows texts for; only the ones this service answers with are listed. */
export const ErrorCode = {
  InvalidParameter: 1001,
  Database: 1002,
  NotFound: 1003,
  Parse: 1004,
  System: 1005,
  NotLoggedIn: 1107,
  InsufficientBalance: 1209,
  Forbidden: 1211,
  RateLimited: 1214,
  MemberLevelRequired: 1216,
  RecordNotInProgress: 1302,
} as const;

export class ApiError extends Error {
  constructor(
    readonly status: number,
    readonly code: number,
    message: string,
  ) {
    super(message);
    this.name = "ApiError";
  }
}

export const badRequest = (message: string) => new ApiError(400, ErrorCode.InvalidParameter, message);
export const notFound = (message = "Record not found") => new ApiError(404, ErrorCode.NotFound, message);
// 401 makes the client drop its token, so it is kept for tokens the service no longer accepts.
export const unauthenticated = (message: string) => new ApiError(401, ErrorCode.NotLoggedIn, message);
export const notInProgress = (message: string) => new ApiError(409, ErrorCode.RecordNotInProgress, message);
// Payment-style refusals must never be 401/403, or the client would sign the user out.
export const insufficientBalance = (message = "Insufficient balance") =>
  new ApiError(402, ErrorCode.InsufficientBalance, message);
