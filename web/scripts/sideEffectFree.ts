// Feature folders and the UI kit are reached through index files that re-export everything they
// hold. Their modules run nothing at load that another module relies on without importing it, so
// a module none of whose exports is used can be left out: otherwise one small import from an index
// pulls every sibling (and the libraries they use) into the chunk of whoever imports it, the first
// screen included. A module that is kept keeps its own top-level effects.
export const SIDE_EFFECT_FREE = /\/src\/(features|components)\/.*\.tsx?$/;
