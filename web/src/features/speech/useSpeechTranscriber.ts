import { useCallback, useEffect, useRef } from "react";
import type { SpeechAudio } from "./speechSocket";
import {
  SpeechTranscriber,
  type FinalSentence,
  type PartialSentence,
  type SpeechTranscriberDeps,
} from "./speechTranscriber";

/** 1: the interviewer speaks; 2: anyone else. */
export type TranscriptRole = 1 | 2;

export function transcriptRole(text: string): TranscriptRole {
  return text.includes("面试官") ? 1 : 2;
}

export interface UseSpeechTranscriberOptions {
  languageCode?: string;
  languageName?: string;
  recordId?: string | number;
  position?: string;
  interviewEndpointing?: boolean;
  onSentence?: (sentence: PartialSentence) => void;
  onSentenceEnd?: (sentence: FinalSentence) => void;
  onError?: (error: unknown) => void;
  onStop?: () => void;
  onTranscriptEnd?: (text: string, role: TranscriptRole) => void;
  /** For tests: how sockets are made. */
  deps?: SpeechTranscriberDeps;
}

export interface SpeechTranscriberControls {
  sendAudio(chunk: SpeechAudio): void;
  startTranscribe(): void;
  stopTranscribe(): Promise<void> | undefined;
  preconnectTranscribe(): void;
}

export function useSpeechTranscriber(options: UseSpeechTranscriberOptions): SpeechTranscriberControls {
  const { languageCode, languageName, recordId, position } = options;
  const interviewEndpointing = options.interviewEndpointing === true;
  const key = JSON.stringify([languageCode ?? "", languageName ?? "", recordId ?? "", position ?? "", interviewEndpointing]);

  const optionsRef = useRef(options);
  optionsRef.current = options;

  const holder = useRef<{ key: string; transcriber: SpeechTranscriber } | null>(null);
  const accumulator = useRef<{ text: string } | null>(null);

  // Made on first use, so a call during render or before the effect still has one.
  const get = useCallback((): SpeechTranscriber => {
    if (holder.current?.key !== key) {
      holder.current?.transcriber.destroy();
      const transcriber = new SpeechTranscriber(
        { languageCode, languageName, recordId, position, interviewEndpointing },
        optionsRef.current.deps,
      );
      const { emitter } = transcriber;
      emitter.on("onSentence", (sentence) => optionsRef.current.onSentence?.(sentence));
      emitter.on("onSentenceEnd", (sentence) => {
        const transcript = accumulator.current;
        if (transcript) {
          transcript.text += sentence.content;
          optionsRef.current.onTranscriptEnd?.(transcript.text, transcriptRole(transcript.text));
        }
        optionsRef.current.onSentenceEnd?.(sentence);
      });
      emitter.on("onError", (error) => optionsRef.current.onError?.(error));
      emitter.on("onStop", () => optionsRef.current.onStop?.());
      holder.current = { key, transcriber };
    }
    return holder.current.transcriber;
  }, [key, languageCode, languageName, recordId, position, interviewEndpointing]);

  useEffect(() => {
    get();
    return () => {
      holder.current?.transcriber.destroy();
      holder.current = null;
    };
  }, [get]);

  const sendAudio = useCallback(
    (chunk: SpeechAudio) => {
      try {
        get().sendAudio(chunk);
      } catch (error) {
        console.error("Failed to send audio:", error);
      }
    },
    [get],
  );

  const preconnectTranscribe = useCallback(() => {
    try {
      get().preconnect();
    } catch (error) {
      console.error("Failed to preconnect speech transcriber:", error);
    }
  }, [get]);

  const startTranscribe = useCallback(() => {
    accumulator.current = { text: "" };
  }, []);

  const stopTranscribe = useCallback(() => get().finishSession(), [get]);

  return { sendAudio, startTranscribe, stopTranscribe, preconnectTranscribe };
}
