import type { IncomingMessage } from "node:http";
import busboy from "busboy";
import { ApiError, ErrorCode, badRequest } from "./errors.js";

export interface MultipartFile {
  field: string;
  bytes: Buffer;
  /** The name the client gave the file; its word only. */
  fileName: string;
  /** The form's plain text fields. */
  fields: Record<string, string>;
}

const tooLarge = () => new ApiError(413, ErrorCode.InvalidParameter, "The file is too large");

/**
 * Reads the one file of a multipart form from field `field`. The size cap is enforced while the body
 * streams in, so an oversized upload is refused without being held in memory; other parts are ignored.
 */
export function readMultipartFile(req: IncomingMessage, field: string, maxBytes: number): Promise<MultipartFile> {
  const type = (req.headers["content-type"] ?? "").split(";")[0]!.trim().toLowerCase();
  if (type !== "multipart/form-data") return Promise.reject(badRequest("Expected a multipart form"));
  const declared = Number(req.headers["content-length"]);
  // The form's own lines add a little; a body far above the cap cannot hold an acceptable file.
  if (Number.isFinite(declared) && declared > maxBytes + 64 * 1024) {
    req.resume();
    return Promise.reject(tooLarge());
  }

  return new Promise((resolve, reject) => {
    let parser: busboy.Busboy;
    try {
      parser = busboy({ headers: req.headers, limits: { files: 1, fileSize: maxBytes, fields: 20, parts: 21 } });
    } catch {
      reject(badRequest("Expected a multipart form with a boundary"));
      return;
    }
    let settled = false;
    let found: MultipartFile | null = null;
    const fields: Record<string, string> = {};
    const fail = (error: ApiError) => {
      if (settled) return;
      settled = true;
      req.unpipe(parser);
      req.resume();
      reject(error);
    };

    parser.on("field", (name, value) => {
      fields[name] = value;
    });
    parser.on("file", (name, stream, info) => {
      if (name !== field) {
        stream.resume();
        return;
      }
      const chunks: Buffer[] = [];
      stream.on("data", (chunk: Buffer) => chunks.push(chunk));
      stream.on("limit", () => fail(tooLarge()));
      stream.on("end", () => {
        if (!settled && !stream.truncated) found = { field: name, bytes: Buffer.concat(chunks), fileName: info.filename ?? "", fields };
      });
    });
    parser.on("error", () => fail(badRequest("The multipart form could not be read")));
    req.on("close", () => {
      if (!req.complete) fail(badRequest("The upload was cut off"));
    });
    parser.on("close", () => {
      if (settled) return;
      if (!found) return fail(badRequest(`${field} is required`));
      settled = true;
      resolve(found);
    });
    req.pipe(parser);
  });
}
