/**
 * Two rehype steps that keep a streamed answer's re-renders cheap:
 * - formulas become KaTeX HTML once per distinct formula, kept in a small cache and put in the
 *   page as it is, instead of being parsed back into a tree on every render;
 * - the block still open at the end of a streaming answer (closed only in the rendered copy) waits
 *   for its real end: a code block is highlighted, and a display formula typeset, once. Until then
 *   the code shows as plain text and the formula as its source: half a formula is mostly KaTeX's
 *   error, and typesetting every longer prefix of it would cost a whole formula per batch.
 */
import katex from "katex";

interface HastText {
  type: "text";
  value: string;
}
interface HastElement {
  type: "element";
  tagName: string;
  properties: Record<string, unknown>;
  children: HastNode[];
}
type HastNode = HastText | HastElement | { type: string; children?: HastNode[] };
interface HastParent {
  children: HastNode[];
}

/** The element that carries a formula's HTML to the `MATH_HTML_TAG` component. */
export const MATH_HTML_TAG = "math-html";
export const MATH_HTML_PROPERTY = "html";
/** Set on display formulas, which the component puts in a block of their own. */
export const MATH_DISPLAY_PROPERTY = "display";
/** Carries the source of the display formula still streaming, shown as it is. */
export const MATH_SOURCE_PROPERTY = "source";

const CACHE_LIMIT = 500;
const cache = new Map<string, string>();

function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

function renderFormula(value: string, displayMode: boolean): string {
  // KaTeX shows its own parse errors in place (a formula still streaming is often unfinished, so
  // it is read once, not once to fail and again to show the error); anything else becomes a marked span.
  try {
    return katex.renderToString(value, { displayMode, throwOnError: false, strict: "ignore" });
  } catch (error) {
    return `<span class="katex-error" style="color:#cc0000" title="${escapeHtml(String(error))}">${escapeHtml(value)}</span>`;
  }
}

/** KaTeX HTML for a formula, from the cache when it was rendered before. */
export function formulaHtml(value: string, displayMode: boolean): string {
  const key = (displayMode ? "D" : "I") + value;
  let html = cache.get(key);
  if (html === undefined) {
    html = renderFormula(value, displayMode);
    if (cache.size >= CACHE_LIMIT) cache.delete(cache.keys().next().value as string);
    cache.set(key, html);
  }
  return html;
}

function classesOf(node: HastNode): string[] {
  if (node.type !== "element") return [];
  const className = (node as HastElement).properties.className;
  return Array.isArray(className) ? (className as string[]) : [];
}

function textOf(node: HastNode): string {
  if (node.type === "text") return (node as HastText).value;
  return ((node as { children?: HastNode[] }).children ?? []).map(textOf).join("");
}

interface Formula {
  value: string;
  display: boolean;
}

// As remark-math writes them: inline math as <code class="math-inline">, display math and
// ```math blocks as <pre><code class="language-math">; the whole <pre> is replaced.
function formulaOf(element: HastElement): Formula | null {
  if (element.tagName === "pre") {
    const code = element.children.find((child) => child.type === "element" && (child as HastElement).tagName === "code");
    return code && classesOf(code).includes("language-math") ? { value: textOf(element), display: true } : null;
  }
  const classes = classesOf(element);
  const display = classes.includes("math-display");
  if (!display && !classes.includes("math-inline") && !classes.includes("language-math")) return null;
  return { value: textOf(element), display };
}

function replaceFormulas(parent: HastParent, held: HastElement | null): void {
  parent.children.forEach((node, index) => {
    if (node.type !== "element") return;
    const formula = formulaOf(node as HastElement);
    if (!formula) return replaceFormulas(node as HastElement, held);
    const content =
      node === held ? { [MATH_SOURCE_PROPERTY]: formula.value } : { [MATH_HTML_PROPERTY]: formulaHtml(formula.value, formula.display) };
    parent.children[index] = {
      type: "element",
      tagName: MATH_HTML_TAG,
      properties: { ...content, ...(formula.display ? { [MATH_DISPLAY_PROPERTY]: true } : {}) },
      children: [],
    } satisfies HastElement;
  });
}

/** The document's last display formula: the one still streaming, when display math is open. */
function lastDisplayFormula(parent: HastParent): HastElement | null {
  for (let index = parent.children.length - 1; index >= 0; index--) {
    const node = parent.children[index];
    if (node.type !== "element") continue;
    const formula = formulaOf(node as HastElement);
    if (formula) {
      if (formula.display) return node as HastElement;
      continue;
    }
    const inner = lastDisplayFormula(node as HastElement);
    if (inner) return inner;
  }
  return null;
}

export interface MathHtmlOptions {
  /** The text ends inside display math: its last display formula is left as source. */
  holdOpenFormula?: boolean;
}

/** Replaces the formulas by elements carrying their cached KaTeX HTML. */
export function rehypeMathHtml(options: MathHtmlOptions = {}) {
  return (tree: HastParent) => replaceFormulas(tree, options.holdOpenFormula ? lastDisplayFormula(tree) : null);
}

/** The last <pre> of the document: the block still streaming, when a fence is open. */
function lastPre(parent: HastParent): HastElement | null {
  for (let index = parent.children.length - 1; index >= 0; index--) {
    const node = parent.children[index];
    if (node.type !== "element") continue;
    if ((node as HastElement).tagName === "pre") return node as HastElement;
    const inner = lastPre(node as HastElement);
    if (inner) return inner;
  }
  return null;
}

/** Keeps the highlighter off the code block whose fence is still open (the document's last). */
export function rehypeHoldOpenCode() {
  return (tree: HastParent) => {
    const pre = lastPre(tree);
    const code = pre?.children.find((child) => child.type === "element" && (child as HastElement).tagName === "code");
    if (code) (code as HastElement).properties.className = [...classesOf(code), "no-highlight"];
  };
}
