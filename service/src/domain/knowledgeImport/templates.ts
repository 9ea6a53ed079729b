import ExcelJS from "exceljs";

export const TEMPLATE_FORMATS = ["xlsx", "csv"] as const;
export type TemplateFormat = (typeof TEMPLATE_FORMATS)[number];

const HEADER = ["question", "answer"];
const EXAMPLES = [
  ["Tell me about yourself.", "I am a backend engineer with five years of experience in payments.\nI enjoy making slow systems fast."],
  ["Why do you want to join us?", "Your product solves a problem I have worked on for years."],
];

const csvCell = (text: string) => (/[",\n\r]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text);

/** The Q&A template: a header row the importer skips, then example rows in the two columns it reads. */
export async function buildTemplate(format: TemplateFormat): Promise<{ bytes: Buffer; contentType: string }> {
  if (format === "csv") {
    const lines = [HEADER, ...EXAMPLES].map((row) => row.map(csvCell).join(","));
    // The byte-order mark makes spreadsheet programs read the file as UTF-8.
    return { bytes: Buffer.from("\ufeff" + lines.join("\r\n") + "\r\n", "utf8"), contentType: "text/csv; charset=utf-8" };
  }
  const workbook = new ExcelJS.Workbook();
  const sheet = workbook.addWorksheet("Q&A");
  sheet.columns = [{ width: 40 }, { width: 80 }];
  sheet.addRows([HEADER, ...EXAMPLES]);
  sheet.getRow(1).font = { bold: true };
  sheet.getColumn(2).alignment = { wrapText: true, vertical: "top" };
  const bytes = Buffer.from(await workbook.xlsx.writeBuffer());
  return { bytes, contentType: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet" };
}
