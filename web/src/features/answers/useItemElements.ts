import { useCallback, useRef, type RefCallback } from "react";

/**
 * The elements of a list's items by id, with one ref callback per id for the life of the list.
 * A callback made afresh on each render would count as a changed prop: every memoised card would
 * render again whenever the list does (many times a second while an answer streams), and React
 * would detach and attach each ref on every commit.
 */
export function useItemElements<T extends HTMLElement = HTMLDivElement>() {
  const elements = useRef(new Map<string, T>());
  const callbacks = useRef(new Map<string, RefCallback<T>>());
  const refFor = useCallback((id: string): RefCallback<T> => {
    let callback = callbacks.current.get(id);
    if (!callback) {
      callback = (element) => {
        if (element) elements.current.set(id, element);
        else {
          elements.current.delete(id);
          // The item left the list; should it come back it gets a new callback.
          callbacks.current.delete(id);
        }
      };
      callbacks.current.set(id, callback);
    }
    return callback;
  }, []);
  const getElement = useCallback((id: string) => elements.current.get(id), []);
  return { elements, refFor, getElement };
}
