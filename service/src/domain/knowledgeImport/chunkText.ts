/**
 * Cuts document text into chunks of at most `maxChars` code points, keeping paragraphs together where
 * they fit and cutting only between code points, so no chunk ends in half an emoji.
 */
export function chunkText(text: string, maxChars: number): string[] {
  const paragraphs = text
    .replace(/\r\n?/g, "\n")
    .split(/\n\s*\n/)
    .map((p) => p.replace(/[ \t\f\v]+/g, " ").trim())
    .filter((p) => p !== "");
  const chunks: string[] = [];
  let current: string[] = [];
  let currentLength = 0;
  const flush = () => {
    if (current.length > 0) chunks.push(current.join("\n"));
    current = [];
    currentLength = 0;
  };
  for (const paragraph of paragraphs) {
    const points = [...paragraph];
    if (points.length > maxChars) {
      flush();
      for (let i = 0; i < points.length; i += maxChars) {
        const piece = points.slice(i, i + maxChars).join("").trim();
        if (piece !== "") chunks.push(piece);
      }
      continue;
    }
    // +1 for the line break that joins it to the chunk so far.
    if (currentLength > 0 && currentLength + 1 + points.length > maxChars) flush();
    currentLength += (currentLength > 0 ? 1 : 0) + points.length;
    current.push(paragraph);
  }
  flush();
  return chunks;
}
