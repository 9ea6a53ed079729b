import { parse as parseCsv } from "csv-parse/sync";
import ExcelJS from "exceljs";
import mammoth from "mammoth";
import { chunkText } from "./chunkText.js";
import { checkZipContainer } from "./zipGuard.js";
import { IMPORT_LIMITS, ImportRefusal } from "./limits.js";

export const QA_IMPORT_FORMATS = ["xlsx", "xls", "csv"] as const;
export const DOCUMENT_IMPORT_FORMATS = ["docx", "doc", "pdf"] as const;
export type ImportFormat = (typeof QA_IMPORT_FORMATS)[number] | (typeof DOCUMENT_IMPORT_FORMATS)[number];

export interface ParsedImport {
  qa_pairs: { question: string; answer: string }[];
  chunks: { content: string }[];
  warnings: string[];
}

export interface ParseRequest {
  format: ImportFormat;
  bytes: Uint8Array;
  maxChars: number;
}

/** Runs inside the parse worker: everything here may be slow or blow up on a hostile file. */
export async function parseImportFile({ format, bytes, maxChars }: ParseRequest): Promise<ParsedImport> {
  const buffer = Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  switch (format) {
    case "csv":
      return qaResult(csvRows(buffer));
    case "xlsx":
      checkZipContainer(buffer, IMPORT_LIMITS.unzippedBytes, IMPORT_LIMITS.zipEntries);
      return qaResult(await xlsxRows(buffer));
    case "xls":
      // The only reader of the old binary format on npm has unfixed flaws; converting is the safe path.
      throw new ImportRefusal("Old .xls workbooks are not supported. Save the file as .xlsx or .csv and import it again");
    case "docx": {
      checkZipContainer(buffer, IMPORT_LIMITS.unzippedBytes, IMPORT_LIMITS.zipEntries);
      const { value } = await mammoth.extractRawText({ buffer });
      return documentResult(value, maxChars);
    }
    case "doc": {
      const { default: WordExtractor } = await import("word-extractor");
      const doc = await new WordExtractor().extract(buffer);
      return documentResult(doc.getBody(), maxChars);
    }
    case "pdf":
      return documentResult(await pdfText(bytes), maxChars);
  }
}

function cellText(value: unknown): string {
  return typeof value === "string" ? value.trim() : value == null ? "" : String(value).trim();
}

const HEADER = /^(question|questions|q|问题|题目)$/i;

function qaResult(rows: string[][]): ParsedImport {
  const warnings: string[] = [];
  let body = rows.filter((row) => row.some((cell) => cell !== ""));
  if (body.length > 0 && HEADER.test(body[0]![0] ?? "")) body = body.slice(1);
  if (body.length === 0) throw new ImportRefusal("No rows were found in the file");
  if (body.length > IMPORT_LIMITS.previewRows) {
    warnings.push(`Only the first ${IMPORT_LIMITS.previewRows} of ${body.length} rows are shown`);
    body = body.slice(0, IMPORT_LIMITS.previewRows);
  }
  const incomplete = body.filter((row) => !row[0] || !row[1]).length;
  if (incomplete > 0) warnings.push(`${incomplete} row(s) miss a question or an answer`);
  return { qa_pairs: body.map((row) => ({ question: row[0] ?? "", answer: row[1] ?? "" })), chunks: [], warnings };
}

function csvRows(buffer: Buffer): string[][] {
  try {
    const rows = parseCsv(buffer, { bom: true, relax_column_count: true, skip_empty_lines: true }) as unknown[][];
    return rows.map((row) => row.map(cellText));
  } catch (error) {
    throw new ImportRefusal(`The CSV file could not be read: ${(error as Error).message}`);
  }
}

async function xlsxRows(buffer: Buffer): Promise<string[][]> {
  const workbook = new ExcelJS.Workbook();
  try {
    await workbook.xlsx.load(buffer as unknown as ArrayBuffer);
  } catch {
    throw new ImportRefusal("The workbook could not be read");
  }
  const sheet = workbook.worksheets[0];
  if (!sheet) throw new ImportRefusal("The workbook could not be read: it holds no sheet");
  const rows: string[][] = [];
  sheet.eachRow({ includeEmpty: false }, (row) => {
    rows.push([cellText(row.getCell(1).text), cellText(row.getCell(2).text)]);
  });
  return rows;
}

async function pdfText(bytes: Uint8Array): Promise<string> {
  const pdfjs = await import("pdfjs-dist/legacy/build/pdf.mjs");
  const task = pdfjs.getDocument({
    data: new Uint8Array(bytes),
    isEvalSupported: false,
    disableFontFace: true,
    useSystemFonts: false,
    stopAtErrors: false,
    verbosity: 0,
  });
  let doc;
  try {
    doc = await task.promise;
  } catch {
    throw new ImportRefusal("The PDF file could not be read");
  }
  try {
    if (doc.numPages > IMPORT_LIMITS.pdfPages) {
      throw new ImportRefusal(`The PDF has ${doc.numPages} pages; at most ${IMPORT_LIMITS.pdfPages} can be imported`);
    }
    const pages: string[] = [];
    for (let n = 1; n <= doc.numPages; n++) {
      const page = await doc.getPage(n);
      const content = await page.getTextContent();
      let text = "";
      for (const item of content.items) {
        if (!("str" in item)) continue;
        text += item.str + (item.hasEOL ? "\n" : "");
      }
      pages.push(text);
      page.cleanup();
    }
    return pages.join("\n\n");
  } finally {
    await doc.destroy();
  }
}

function documentResult(text: string, maxChars: number): ParsedImport {
  const warnings: string[] = [];
  let chunks = chunkText(text, maxChars);
  if (chunks.length === 0) throw new ImportRefusal("No text was found in the document");
  if (chunks.length > IMPORT_LIMITS.previewRows) {
    warnings.push(`Only the first ${IMPORT_LIMITS.previewRows} of ${chunks.length} chunks are shown`);
    chunks = chunks.slice(0, IMPORT_LIMITS.previewRows);
  }
  return { qa_pairs: [], chunks: chunks.map((content) => ({ content })), warnings };
}
