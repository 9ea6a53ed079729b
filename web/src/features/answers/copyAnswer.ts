import i18next from "i18next";
import { marked, type Token, type Tokens } from "marked";
import { toast } from "sonner";
import { copyText } from "@/lib/copyText";

function inline(tokens: Token[] | undefined): string {
  return (tokens ?? []).map(inlineToken).join("");
}

function inlineToken(token: Token): string {
  switch (token.type) {
    case "br":
      return "\n";
    case "html":
    case "checkbox":
      return "";
    case "codespan":
    case "escape":
      return (token as Tokens.Codespan).text;
    case "image":
      return (token as Tokens.Image).text;
    case "text":
      return "tokens" in token && token.tokens ? inline(token.tokens) : (token as Tokens.Text).text;
    default:
      // strong, em, del, link: their text only.
      return "tokens" in token && token.tokens ? inline(token.tokens) : "text" in token ? String(token.text) : "";
  }
}

function blocks(tokens: Token[]): string {
  return tokens.map(blockToken).join("");
}

function blockToken(token: Token): string {
  switch (token.type) {
    case "paragraph":
    case "heading":
      return `${inline(token.tokens)}\n\n`;
    case "blockquote":
      return `${blocks((token as Tokens.Blockquote).tokens).trim()}\n\n`;
    case "list":
      return `${(token as Tokens.List).items.map((item) => `${blocks(item.tokens).trim()}\n`).join("").trim()}\n\n`;
    case "code":
      return `${(token as Tokens.Code).text}\n\n`;
    case "table": {
      const table = token as Tokens.Table;
      const row = (cells: Tokens.TableCell[]) => `${cells.map((cell) => `${inline(cell.tokens)} `).join("").trim()}\n`;
      return `${row(table.header)}${table.rows.map(row).join("")}\n`;
    }
    case "hr":
      return "\n";
    case "html":
    case "space":
    case "def":
      return "";
    case "text":
      return inlineToken(token);
    default:
      return "tokens" in token && token.tokens ? inline(token.tokens) : "";
  }
}

/**
 * Plain text of a markdown answer: blocks end with a blank line, list items and table rows with a
 * line break, table cells with a blank; HTML and check boxes are dropped, links and images keep
 * their text, code stays as written.
 */
export function answerToPlainText(answer: string): string {
  return blocks(marked.lexer(answer, { gfm: true })).trim();
}

export async function copyAnswerAsText(answer: string): Promise<boolean> {
  const ok = await copyText(answerToPlainText(answer));
  if (ok) toast.success(i18next.t("interview.detail.copySuccess"));
  else toast.error(i18next.t("interview.detail.copyFailed"));
  return ok;
}
