import { useCallback } from "react";
import { atom, useAtomValue, useSetAtom, type PrimitiveAtom } from "jotai";
import { useModals, type ModalNavigateOptions } from "./navigation";

export interface ModalDefinition<P> {
  key: string;
  propsAtom: PrimitiveAtom<P>;
  /** The page-side hook: writes the props, then opens the modal over the current page. */
  useOpen: () => (props: P, options?: ModalNavigateOptions) => void;
  /** The modal-side hook. After a reload the key can survive in history while the props do not. */
  useProps: () => P;
}

/** `initial` is what the modal sees when it was opened without props (after a reload). */
export function defineModal<P>(key: string, initial: P): ModalDefinition<P> {
  const propsAtom = atom(initial) as PrimitiveAtom<P>;
  return {
    key,
    propsAtom,
    useOpen: () => {
      const setProps = useSetAtom(propsAtom);
      const { open } = useModals();
      return useCallback(
        (props: P, options?: ModalNavigateOptions) => {
          setProps(props);
          open(key, options);
        },
        [setProps, open],
      );
    },
    useProps: () => useAtomValue(propsAtom),
  };
}
