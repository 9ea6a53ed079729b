/**
 * One live-translation store per session or viewer page, shared with every translation view below it.
 */
import { createContext, useContext, useEffect, useMemo, useRef, useSyncExternalStore, type ReactNode } from "react";
import type { TranslationKind } from "./translationResult";
import { TranslationStore, type StreamTranslation, type TranslationRecord, type TranslationSnapshot } from "./translationStore";
import { TRANSLATION_UPDATE_EVENT, readTranslationUpdate } from "./translationUpdates";

export interface TranslationContextValue extends TranslationSnapshot {
  request(kind: TranslationKind, source: string): void;
  viewer: boolean;
}

const TranslationContext = createContext<TranslationContextValue | null>(null);

/** The page's translations; null outside a provider. */
export function useTranslationContext(): TranslationContextValue | null {
  return useContext(TranslationContext);
}

export interface TranslationProviderProps {
  /** The record detail: its `info` (settings), stored `translations` and `details` (history). */
  record: TranslationRecord | null | undefined;
  recordId: number | string;
  /** Translations are requested only while the session runs. */
  active: boolean;
  /** A viewer shows stored and relayed translations and never requests any. */
  viewer?: boolean;
  /** Reloads the record, for when the service says the settings changed. */
  refetch?: () => Promise<TranslationRecord | undefined>;
  /** The request transport; tests give their own. */
  stream?: StreamTranslation;
  children?: ReactNode;
}

export function TranslationProvider({ record, recordId, active, viewer = false, refetch, stream, children }: TranslationProviderProps) {
  const refetchRef = useRef(refetch);
  refetchRef.current = refetch;

  const storeRef = useRef<TranslationStore | null>(null);
  const loadedRecord = useRef<TranslationRecord | null | undefined>(undefined);
  if (storeRef.current === null) {
    storeRef.current = new TranslationStore({
      recordId: Number(recordId),
      viewer,
      stream,
      refetch: refetchRef.current ? () => refetchRef.current?.() ?? Promise.resolve(undefined) : undefined,
    });
    if (record) storeRef.current.loadRecord(record);
    loadedRecord.current = record;
  }
  const store = storeRef.current;

  useEffect(() => {
    if (!record || record === loadedRecord.current) return;
    if (loadedRecord.current) store.updateRecord(record);
    else store.loadRecord(record);
    loadedRecord.current = record;
  }, [store, record]);

  // Leaving the page counts as becoming inactive: every running request is aborted.
  useEffect(() => {
    store.setActive(active);
    return () => store.setActive(false);
  }, [store, active]);

  useEffect(() => {
    const onUpdate = (event: Event) => {
      const detail = readTranslationUpdate(event);
      if (detail) store.receiveUpdate(detail);
    };
    window.addEventListener(TRANSLATION_UPDATE_EVENT, onUpdate);
    return () => window.removeEventListener(TRANSLATION_UPDATE_EVENT, onUpdate);
  }, [store]);

  const snapshot = useSyncExternalStore(store.subscribe, store.getSnapshot);
  const value = useMemo<TranslationContextValue>(() => ({ ...snapshot, request: store.request, viewer }), [snapshot, store, viewer]);
  return <TranslationContext.Provider value={value}>{children}</TranslationContext.Provider>;
}
