/**
 * Import rules of the source tree, checked by reading the source:
 * - code outside a feature folder reaches it only through its index;
 * - only src/platform talks to the host's `invoke`;
 * - only the router's dev-page door reaches into src/dev, so production code cannot pull it in.
 */
import { posix } from "node:path";

export interface SourceFile {
  /** Relative to src, with "/" separators, e.g. "features/session/useInterviewSession.ts". */
  path: string;
  source: string;
}

export interface Violation {
  file: string;
  specifier: string;
  rule: "deep-feature-import" | "invoke-outside-platform" | "dev-import";
}

const DEV_DOOR = "router/devRoutes.ts";

// The page's inline start script is bundled on its own and must stay a few kilobytes: it takes the
// import-free rule modules it shares with the app straight from their features, since an index
// would bring the features' components along.
const INLINE_SCRIPT = "prerender/placeShell.ts";

// `from "x"`, `import "x"` and `import("x")`; a `typeof import("x")` names a type, not a dependency.
const SPECIFIER = /(?:\bfrom\s*|\bimport\s*|(?<!typeof\s)\bimport\s*\(\s*)["']([^"']+)["']/g;
const INVOKE_IMPORT = /import\s*(?:type\s*)?\{([^}]*)\}\s*from\s*["']([^"']+)["']/g;

/** The importer-independent location under src of a specifier, or null for a package. */
export function resolveSpecifier(from: string, specifier: string): string | null {
  if (specifier.startsWith("@/")) return posix.normalize(specifier.slice(2));
  if (specifier.startsWith(".")) return posix.normalize(posix.join(posix.dirname(from), specifier));
  return null;
}

function stripExtension(path: string): string {
  return path.replace(/\.(tsx?|jsx?|mjs)$/, "");
}

function featureOf(path: string): string | null {
  const match = /^features\/([^/]+)(\/|$)/.exec(path);
  return match ? match[1] : null;
}

export function findBoundaryViolations(files: SourceFile[]): Violation[] {
  const violations: Violation[] = [];
  for (const file of files) {
    const ownFeature = featureOf(file.path);
    for (const match of file.source.matchAll(SPECIFIER)) {
      const specifier = match[1];
      const target = resolveSpecifier(file.path, specifier);
      if (target === null) continue;
      const feature = featureOf(target);
      if (feature !== null && feature !== ownFeature && file.path !== INLINE_SCRIPT) {
        const entry = stripExtension(target);
        if (entry !== `features/${feature}` && entry !== `features/${feature}/index`) {
          violations.push({ file: file.path, specifier, rule: "deep-feature-import" });
        }
      }
      if (/^dev(\/|$)/.test(target) && !file.path.startsWith("dev/") && file.path !== DEV_DOOR) {
        violations.push({ file: file.path, specifier, rule: "dev-import" });
      }
    }
    if (file.path.startsWith("platform/")) continue;
    for (const match of file.source.matchAll(INVOKE_IMPORT)) {
      const names = match[1].split(",").map((name) => name.trim().split(/\s+as\s+/)[0].replace(/^type\s+/, ""));
      const target = resolveSpecifier(file.path, match[2]);
      if (target !== null && target.startsWith("platform/") && names.includes("invoke")) {
        violations.push({ file: file.path, specifier: match[2], rule: "invoke-outside-platform" });
      }
    }
  }
  return violations;
}
