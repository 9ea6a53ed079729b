/**
 * Reads a text aloud through the real synthesis client and player, for browser and desktop tests:
 * which playback path the engine gets, and what the audio element does (time, end, errors).
 */
import { useEffect, useRef, useState } from "react";
import { Button } from "@/components/ui/button";
import { Textarea } from "@/components/ui/textarea";
import { createReadAloud, isTTSInterruptedError, StreamingAudioPlayer, type ReadAloud } from "@/features/tts";

type Mode = "synthesize" | "stream";

interface DemoState {
  mediaSourceMpeg: boolean;
  path: "media source" | "whole file";
  speaking: boolean;
  bytes: number;
  pieces: number;
  maxCurrentTime: number;
  ended: number;
  playbackRate: number | null;
  errors: string[];
  log: string[];
}

declare global {
  interface Window {
    __ttsDemo?: {
      speak(text: string, mode?: Mode): Promise<void>;
      state(): DemoState;
      stop(): void;
    };
  }
}

const SAMPLE_TEXT = "Thanks for the question. In my last project I led the payments rewrite.";

function mediaSourceMpeg(): boolean {
  try {
    return typeof MediaSource === "function" && MediaSource.isTypeSupported("audio/mpeg");
  } catch {
    return false;
  }
}

function useDemoState() {
  const [state, setState] = useState<DemoState>(() => ({
    mediaSourceMpeg: mediaSourceMpeg(),
    path: "whole file",
    speaking: false,
    bytes: 0,
    pieces: 0,
    maxCurrentTime: 0,
    ended: 0,
    playbackRate: null,
    errors: [],
    log: [],
  }));
  const ref = useRef(state);
  const update = (change: (previous: DemoState) => Partial<DemoState>) =>
    setState((previous) => (ref.current = { ...previous, ...change(previous) }));
  return { state, ref, update };
}

export default function TtsDemo() {
  const [text, setText] = useState(SAMPLE_TEXT);
  const [mode, setMode] = useState<Mode>("synthesize");
  const { state, ref, update } = useDemoState();
  const readAloud = useRef<ReadAloud | null>(null);

  useEffect(() => {
    const log = (line: string) => update((s) => ({ log: [...s.log, line] }));
    const player = new StreamingAudioPlayer({
      // Every element the player makes is watched, so a test sees the real playback.
      createAudio: () => {
        const audio = new Audio();
        audio.addEventListener("timeupdate", () =>
          update((s) => ({ maxCurrentTime: Math.max(s.maxCurrentTime, audio.currentTime), playbackRate: audio.playbackRate })),
        );
        audio.addEventListener("playing", () => log("playing"));
        audio.addEventListener("ended", () => {
          log("ended");
          update((s) => ({ ended: s.ended + 1 }));
        });
        audio.addEventListener("error", () => log(`element error ${audio.error?.code ?? ""} ${audio.error?.message ?? ""}`));
        return audio;
      },
    });
    const made = createReadAloud({}, { player });
    made.client.on("onAudio", (audio) => update((s) => ({ bytes: s.bytes + audio.byteLength, pieces: s.pieces + 1 })));
    made.client.on("onError", (error) => update((s) => ({ errors: [...s.errors, error.message] })));
    made.client.on("onTaskStarted", () => log("task-started"));
    made.client.on("onTaskFinished", () => log("task-finished"));
    let taskEnded: (() => void) | null = null;
    made.client.on("onComplete", () => taskEnded?.());
    readAloud.current = made;
    update(() => ({ path: player.canStream("mp3") ? "media source" : "whole file", playbackRate: player.playbackRate }));

    const speak = async (input: string, how: Mode = "synthesize") => {
      update(() => ({ speaking: true, bytes: 0, pieces: 0, maxCurrentTime: 0, errors: [] }));
      try {
        await made.client.connect();
        if (how === "synthesize") {
          await made.client.synthesize(input);
        } else {
          const ended = new Promise<void>((resolve) => (taskEnded = resolve));
          await made.client.startStreaming();
          // Words arrive one by one, as an answer streams in.
          for (const word of input.split(/(?<=\s)/)) {
            made.client.streamChunk(word);
            await new Promise((resolve) => setTimeout(resolve, 20));
          }
          made.client.sendFinishTask();
          await ended;
        }
        log("audio received");
        // Let the first piece reach the player before waiting on its playback.
        await new Promise((resolve) => setTimeout(resolve, 0));
        await player.waitForPlaybackToEnd();
        log("playback done");
      } catch (error) {
        if (!isTTSInterruptedError(error)) update((s) => ({ errors: [...s.errors, (error as Error).message] }));
      } finally {
        update(() => ({ speaking: false }));
      }
    };
    window.__ttsDemo = { speak, state: () => ref.current, stop: () => made.client.interruptCurrentTask() };
    return () => {
      delete window.__ttsDemo;
      made.client.disconnect();
      readAloud.current = null;
    };
  }, []);

  return (
    <div className="mx-auto flex max-w-2xl flex-col gap-3 p-6" data-testid="tts-demo">
      <h1 className="text-lg font-semibold">Read aloud</h1>
      <Textarea value={text} onChange={(e) => setText(e.target.value)} rows={3} data-testid="tts-text" />
      <div className="flex items-center gap-2">
        <select
          className="h-9 rounded-md border border-input bg-background px-2 text-sm"
          value={mode}
          onChange={(e) => setMode(e.target.value as Mode)}
          data-testid="tts-mode"
        >
          <option value="synthesize">Whole text</option>
          <option value="stream">Streamed text</option>
        </select>
        <Button onClick={() => void window.__ttsDemo?.speak(text, mode)} disabled={state.speaking} data-testid="tts-speak">
          Read aloud
        </Button>
        <Button variant="outline" onClick={() => readAloud.current?.client.interruptCurrentTask()} data-testid="tts-stop">
          Stop
        </Button>
      </div>
      <dl className="grid grid-cols-[max-content_1fr] gap-x-4 gap-y-1 text-sm" data-testid="tts-state">
        <dt>MediaSource audio/mpeg</dt>
        <dd data-testid="tts-mse">{String(state.mediaSourceMpeg)}</dd>
        <dt>Playback path</dt>
        <dd data-testid="tts-path">{state.path}</dd>
        <dt>Audio received</dt>
        <dd>
          {state.bytes} bytes in {state.pieces} pieces
        </dd>
        <dt>Played to</dt>
        <dd>{state.maxCurrentTime.toFixed(2)} s</dd>
        <dt>Ended</dt>
        <dd data-testid="tts-ended">{state.ended}</dd>
        <dt>Errors</dt>
        <dd data-testid="tts-errors">{state.errors.join("; ") || "none"}</dd>
      </dl>
      <ol className="text-xs text-muted-foreground">
        {state.log.map((line, index) => (
          <li key={index}>{line}</li>
        ))}
      </ol>
    </div>
  );
}
