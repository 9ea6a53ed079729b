import { useCallback, useEffect, useRef, useState } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import {
  getHotwordGroupListQueryKey,
  getHotwordListQueryKey,
  useBatchUpsertHotwords,
  useHotwordList,
} from "@/api/endpoints";
import { toUserErrorMessageOr } from "@/api/errors";
import { isHotwordEditorDirty, markHotwordsSaved, receiveLoadedHotwords, type HotwordEditorLists } from "./hotwordEditorState";
import {
  exceedsHotwordLimit,
  mergeHotwordDrafts,
  newHotwords,
  parseHotwordInput,
  removeHotword,
  toggleHotwordPin,
} from "./hotwordRules";

export type AddOutcome = "nothing" | "limit" | "added";

/**
 * The word list of one library being edited. Saving sends the whole list in one request, which
 * the service applies as one replacement: a failed save changes nothing there, and the editor stays
 * dirty so it can be repeated.
 */
export function useHotwordEditor(groupId: number, maxWords: number | undefined, shownLimit: number) {
  const { t } = useTranslation();
  const queryClient = useQueryClient();
  const query = useHotwordList({ group_id: groupId });
  const [lists, setLists] = useState<HotwordEditorLists>({ list: [], saved: [] });
  const listRef = useRef(lists.list);
  listRef.current = lists.list;

  const loaded = query.data?.list;
  useEffect(() => {
    if (Array.isArray(loaded)) setLists((state) => receiveLoadedHotwords(state, loaded.map((w) => ({ word: w.word, pinned: Boolean(w.pinned) }))));
  }, [loaded]);

  const batch = useBatchUpsertHotwords();

  /** Adds the acceptable words of a field's text; "limit" leaves the list and the field as they were. */
  const addWords = useCallback(
    (text: string): AddOutcome => {
      const { words } = parseHotwordInput(text);
      if (words.length === 0) return "nothing";
      const current = listRef.current;
      if (exceedsHotwordLimit(current.length, newHotwords(current, words).length, maxWords)) {
        toast.info(t("interfaceText.wordCapacity", { limit: shownLimit }));
        return "limit";
      }
      const merged = mergeHotwordDrafts(current, words);
      listRef.current = merged.list;
      setLists((state) => ({ ...state, list: merged.list }));
      return merged.added.length > 0 ? "added" : "nothing";
    },
    [maxWords, shownLimit, t],
  );

  const remove = useCallback((word: string) => setLists((s) => ({ ...s, list: removeHotword(s.list, word) })), []);
  const togglePin = useCallback((word: string) => setLists((s) => ({ ...s, list: toggleHotwordPin(s.list, word) })), []);

  const save = useCallback(async () => {
    const sent = listRef.current;
    try {
      await batch.mutateAsync({ group_id: groupId, words: sent.map((d) => ({ word: d.word, pinned: d.pinned })) });
    } catch (error) {
      toast.error(toUserErrorMessageOr(error, t("hotwords.detail.saveFailed")));
      return;
    }
    // Words typed while the request ran stay in the list, which then stays dirty.
    setLists((state) => markHotwordsSaved(state, sent));
    toast.success(t("hotwords.detail.saveSuccess"));
    await Promise.all([
      queryClient.invalidateQueries({ queryKey: getHotwordListQueryKey({ group_id: groupId }) }),
      queryClient.invalidateQueries({ queryKey: getHotwordGroupListQueryKey() }),
    ]);
  }, [batch, groupId, queryClient, t]);

  const dirty = isHotwordEditorDirty(lists);
  return {
    list: lists.list,
    loading: query.isPending && query.fetchStatus !== "idle",
    dirty,
    saving: batch.isPending,
    canSave: dirty && !batch.isPending,
    addWords,
    remove,
    togglePin,
    save,
  };
}
