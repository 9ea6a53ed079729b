import { useEffect, useMemo, useRef, useSyncExternalStore } from "react";
import { AUTH_SESSION_CHANGED_EVENT, getAuthToken } from "@/auth/tokenStore";
import { createReadAloud } from "@/features/tts";
import { MockAsrClient } from "./mockAsrClient";
import { MockInterviewEngine, type MockEngineDeps, type MockInterviewOptions, type MockInterviewState } from "./mockEngine";
import { mockInterviewService } from "./mockInterviewService";
import { MockMicrophoneRecorder } from "./mockMicrophone";
import { clearPersistedMockSession } from "./mockStorage";

export const defaultMockEngineDeps: MockEngineDeps = {
  service: mockInterviewService,
  createAsr: (position) => new MockAsrClient(null, { speechScene: "mock", position, languageCode: "en-US" }),
  createSpeech: () => createReadAloud() as never,
  createRecorder: () => new MockMicrophoneRecorder(),
};

/** Drops the stored interview as soon as the account signs out, in this tab or another. */
export function useClearMockInterviewOnSignOut(): void {
  useEffect(() => {
    const check = () => {
      if (!getAuthToken()) clearPersistedMockSession();
    };
    window.addEventListener(AUTH_SESSION_CHANGED_EVENT, check);
    window.addEventListener("storage", check);
    return () => {
      window.removeEventListener(AUTH_SESSION_CHANGED_EVENT, check);
      window.removeEventListener("storage", check);
    };
  }, []);
}

export interface MockInterviewControls extends MockInterviewState {
  isConnected: boolean;
  canRecord: boolean;
  startRecording: () => Promise<void>;
  stopRecording: () => void;
  stopPlaying: () => void;
  playTTS: (text: string) => Promise<void>;
  createSession: () => Promise<void>;
  disconnect: MockInterviewEngine["disconnect"];
  reconnect: () => Promise<void>;
  initializeConnections: () => Promise<void>;
  clearPersistedSession: () => void;
}

export function useMockInterview(options: MockInterviewOptions, deps: MockEngineDeps = defaultMockEngineDeps): MockInterviewControls {
  const { position, userId, autoConnect = true, allowSessionRestore = false, expectedSessionId = null } = options;
  const callbacks = useRef(options);
  callbacks.current = options;
  useClearMockInterviewOnSignOut();

  const engine = useMemo(
    () =>
      new MockInterviewEngine(
        {
          position,
          userId,
          autoConnect,
          allowSessionRestore,
          expectedSessionId,
          onError: (e) => callbacks.current.onError?.(e),
          onSessionCreated: (s) => callbacks.current.onSessionCreated?.(s),
          onMessageReceived: (m) => callbacks.current.onMessageReceived?.(m),
        },
        deps,
      ),
    [position, userId, autoConnect, allowSessionRestore, expectedSessionId, deps],
  );

  useEffect(() => {
    engine.start();
    return () => engine.dispose();
  }, [engine]);

  const state = useSyncExternalStore(engine.subscribe, engine.getState);
  return {
    ...state,
    isConnected: state.connectionStatus.asr === "connected" && state.connectionStatus.tts === "connected",
    canRecord: state.connectionStatus.asr === "connected" && !!state.session && !state.isLoading,
    startRecording: () => engine.startRecording(),
    stopRecording: () => engine.stopRecording(),
    stopPlaying: () => engine.stopPlaying(),
    playTTS: (text) => engine.playTTS(text),
    createSession: () => engine.createSession(),
    disconnect: (o) => engine.disconnect(o),
    reconnect: () => engine.reconnect(),
    initializeConnections: () => engine.initializeConnections(),
    clearPersistedSession: clearPersistedMockSession,
  };
}
