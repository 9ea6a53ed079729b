export type CatalogueTree = Record<string, unknown>;

function isPlainObject(value: unknown): value is CatalogueTree {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

// A deep merge, so that two files touching the same group never silently drop each other's keys.
// A subtree only one file holds is taken as it is, not copied: every file is parsed afresh for the
// catalogue and nothing else holds it, and copying the whole tree cost the start-up a few ms.
function mergeInto(target: CatalogueTree, source: CatalogueTree): CatalogueTree {
  for (const [key, value] of Object.entries(source)) {
    const existing = target[key];
    if (isPlainObject(existing) && isPlainObject(value)) target[key] = mergeInto({ ...existing }, value);
    else target[key] = value;
  }
  return target;
}

/** One language's tree from its group files. */
export function mergeCatalogue(files: Record<string, CatalogueTree>): CatalogueTree {
  const tree: CatalogueTree = {};
  for (const name of Object.keys(files).sort()) mergeInto(tree, files[name]);
  return tree;
}
