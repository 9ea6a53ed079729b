/**
 * The session's question list outside React state. An answer batch changes one message's text
 * many times a second; held in component state, every batch would render the whole page around
 * the list. Here the page reads the list without the streamed texts (it changes only when a
 * message is added, removed, or changes in anything but its texts), and each card reads its own
 * message, so a batch renders only the card whose text grew.
 */
import { createContext, useCallback, useContext, useState, useSyncExternalStore } from "react";
import type { SetMessages } from "./patchQueue";
import type { SessionMessage } from "./types";

/** The texts a stream grows batch by batch. */
type StreamedField = "answer" | "thinkContent";

/** A message as the page around the cards sees it: everything but the streamed texts. */
export type MessageShell = Omit<SessionMessage, StreamedField>;

type Listener = () => void;

export interface MessageStore {
  /** The whole list, texts included: what the list updaters see. */
  getMessages(): readonly SessionMessage[];
  /** As a state setter: an updater gets the current list; the change applies at once. */
  setMessages: SetMessages;
  /** The list without texts; the same array until something besides a streamed text changes. */
  getShells(): readonly MessageShell[];
  subscribeShells(listener: Listener): () => void;
  getMessage(messageId: string): SessionMessage | undefined;
  subscribeMessage(messageId: string, listener: Listener): () => void;
}

function toShell(message: SessionMessage): MessageShell {
  const { answer: _answer, thinkContent: _think, ...shell } = message;
  return shell;
}

/** Whether two messages differ only in their streamed texts. */
function sameShell(shell: MessageShell, message: SessionMessage): boolean {
  const keys = Object.keys(message).filter((key) => key !== "answer" && key !== "thinkContent");
  if (keys.length !== Object.keys(shell).length) return false;
  return keys.every((key) => Object.is(shell[key as keyof MessageShell], message[key as keyof SessionMessage]));
}

export function createMessageStore(initial: readonly SessionMessage[] = []): MessageStore {
  let messages: readonly SessionMessage[] = [];
  let shells: readonly MessageShell[] = [];
  let byId = new Map<string, SessionMessage>();
  // The shell last made for each message id, reused while only the texts change.
  let shellById = new Map<string, { message: SessionMessage; shell: MessageShell }>();
  const shellListeners = new Set<Listener>();
  const messageListeners = new Map<string, Set<Listener>>();

  const replace = (next: readonly SessionMessage[]) => {
    const previousById = byId;
    const nextById = new Map<string, SessionMessage>();
    const nextShellById = new Map<string, { message: SessionMessage; shell: MessageShell }>();
    let shellsChanged = next.length !== shells.length;
    const nextShells = next.map((message, index) => {
      nextById.set(message.messageId, message);
      const known = shellById.get(message.messageId);
      let shell: MessageShell;
      if (known && (known.message === message || sameShell(known.shell, message))) shell = known.shell;
      else shell = toShell(message);
      nextShellById.set(message.messageId, { message, shell });
      if (shell !== shells[index]) shellsChanged = true;
      return shell;
    });
    messages = next;
    byId = nextById;
    shellById = nextShellById;
    if (shellsChanged) shells = nextShells;

    const touched: Listener[] = [];
    for (const [id, listeners] of messageListeners) {
      if (previousById.get(id) !== nextById.get(id)) touched.push(...listeners);
    }
    if (shellsChanged) touched.push(...shellListeners);
    for (const listener of touched) listener();
  };

  const subscribeTo = (set: Set<Listener>, listener: Listener) => {
    set.add(listener);
    return () => void set.delete(listener);
  };

  const store: MessageStore = {
    getMessages: () => messages,
    setMessages: (action) => {
      const next = typeof action === "function" ? action(messages as SessionMessage[]) : action;
      if (next !== messages) replace(next);
    },
    getShells: () => shells,
    subscribeShells: (listener) => subscribeTo(shellListeners, listener),
    getMessage: (messageId) => byId.get(messageId),
    subscribeMessage: (messageId, listener) => {
      let listeners = messageListeners.get(messageId);
      if (!listeners) messageListeners.set(messageId, (listeners = new Set()));
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
        if (listeners.size === 0 && messageListeners.get(messageId) === listeners) messageListeners.delete(messageId);
      };
    },
  };
  if (initial.length > 0) replace(initial);
  return store;
}

/** One store for the life of the component. */
export function useMessageStore(): MessageStore {
  const [store] = useState(createMessageStore);
  return store;
}

/** The list without texts: renders again only on changes besides text. */
export function useMessageShells(store: MessageStore): readonly MessageShell[] {
  return useSyncExternalStore(store.subscribeShells, store.getShells);
}

/** The cards of a page read their messages from this store when one is given. */
export const MessageStoreContext = createContext<MessageStore | null>(null);

const noSubscription = () => () => {};

/** The current message of the given id from the page's store, or undefined without a store. */
export function useStoredMessage(messageId: string): SessionMessage | undefined {
  const store = useContext(MessageStoreContext);
  const subscribe = useCallback(
    (listener: Listener) => (store ? store.subscribeMessage(messageId, listener) : noSubscription()),
    [store, messageId],
  );
  const read = useCallback(() => (store ? store.getMessage(messageId) : undefined), [store, messageId]);
  return useSyncExternalStore(subscribe, read);
}
