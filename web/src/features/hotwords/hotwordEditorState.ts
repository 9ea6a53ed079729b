import { hotwordListsDiffer, type HotwordDraft } from "./hotwordRules";

export interface HotwordEditorLists {
  /** The list being edited. */
  list: HotwordDraft[];
  /** The list as last loaded or saved. */
  saved: HotwordDraft[];
}

export const isHotwordEditorDirty = (state: HotwordEditorLists) => hotwordListsDiffer(state.list, state.saved);

/**
 * A (re)loaded word list from the service. It becomes the saved list; it replaces the edited list
 * only when there are no unsaved edits, so a background refetch (window focus, the reload after a
 * save) never throws away words the user added or removed meanwhile.
 */
export function receiveLoadedHotwords(state: HotwordEditorLists, loaded: readonly HotwordDraft[]): HotwordEditorLists {
  const fresh = loaded.map((d) => ({ word: d.word, pinned: Boolean(d.pinned) }));
  if (!isHotwordEditorDirty(state)) return { list: fresh, saved: fresh };
  return { list: state.list, saved: fresh };
}

/** A save of `sent` succeeded: that is what the service holds now; later edits stay in the list. */
export function markHotwordsSaved(state: HotwordEditorLists, sent: readonly HotwordDraft[]): HotwordEditorLists {
  return { list: state.list, saved: [...sent] };
}
