import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { useLocation, useNavigate } from "react-router-dom";
import Markdown from "react-markdown";
import dayjs from "@/lib/dayjs";
import { Bot, Mic, Square, User } from "lucide-react";
import { toast } from "sonner";
import { Button } from "@/components/ui/button";
import {
  AlertDialog,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
} from "@/components/ui/alert-dialog";
import { MobileHeaderAction, useIsMobileWeb } from "@/features/layout";
import { InterviewerVideo } from "./InterviewerVideo";
import { mockInterviewService } from "./mockInterviewService";
import { clearPersistedMockSession } from "./mockStorage";
import { useMicrophoneGate } from "./useMicrophoneGate";
import { useMockInterview } from "./useMockInterview";
import { useMockUserId } from "./useMockUserId";

function backTarget(search: string): string {
  const current = new URLSearchParams(search);
  const next = new URLSearchParams();
  if (current.get("from") === "me") next.set("from", "me");
  if (current.get("hideBottomTab") === "true") next.set("hideBottomTab", "true");
  const query = next.toString();
  return `/mock-interview${query ? `?${query}` : ""}`;
}

export function MockInterviewPage({ slug }: { slug: string }) {
  const userId = useMockUserId();
  // The stored interview is bound to an account: wait for it before the engine starts.
  if (!userId) return null;
  return <MockInterviewScreen key={`${userId}/${slug}`} slug={slug} userId={userId} />;
}

function MockInterviewScreen({ slug, userId }: { slug: string; userId: string }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { search } = useLocation();
  const params = new URLSearchParams(search);
  const position = (() => {
    try {
      return decodeURIComponent(slug);
    } catch {
      return slug;
    }
  })();
  const expected = Number(params.get("sessionId"));
  const gate = useMicrophoneGate();
  // Phones show the end button in the top bar's action slot, as every page there does.
  const phoneHeader = useIsMobileWeb();
  const back = backTarget(search);
  const interview = useMockInterview({
    position,
    userId,
    autoConnect: gate.state === "granted",
    allowSessionRestore: params.get("resume") === "1",
    expectedSessionId: params.get("sessionId") !== null && Number.isFinite(expected) ? expected : null,
    onError: (error) => {
      console.warn("mock interview", error);
      toast.error(t("interfaceText.unexpectedError"), { description: error.message, duration: 5000 });
    },
  });
  useEffect(() => {
    if (interview.error) console.info("mock interview state:", interview.error);
  }, [interview.error]);

  const [confirming, setConfirming] = useState(false);
  const [ending, setEnding] = useState(false);
  const list = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const id = requestAnimationFrame(() =>
      list.current?.scrollTo?.({ top: list.current.scrollHeight, behavior: interview.messages.length ? "smooth" : "auto" }),
    );
    return () => cancelAnimationFrame(id);
  }, [interview.messages, interview.pendingTranscript]);

  const { asr, tts } = interview.connectionStatus;
  const dot =
    asr === "connected" && tts === "connected"
      ? "bg-emerald-500"
      : asr === "connecting" || tts === "connecting"
        ? "bg-amber-500"
        : asr === "error" || tts === "error"
          ? "bg-red-500"
          : "bg-gray-400";
  const statusText = interview.isConnected
    ? t("interfaceText.interviewInProgress")
    : asr === "error" || tts === "error"
      ? t("interfaceText.connectionIssue")
      : t("interfaceText.connecting");
  const granted = gate.state === "granted";
  const lastUser = [...interview.messages].reverse().find((m) => m.role === "user");
  const showPending = interview.pendingTranscript !== "" && interview.pendingTranscript !== lastUser?.content;
  const connecting = asr === "connecting" || tts === "connecting";
  const hint = interview.isRecording
    ? "active"
    : interview.pendingTranscript
      ? "processing"
      : interview.isPlaying
        ? "interviewerSpeaking"
        : connecting || interview.isLoading || !interview.canRecord
          ? null
          : "clickToStart";
  const showReconnect =
    asr === "error" ||
    tts === "error" ||
    ((asr === "disconnected" || tts === "disconnected") && !interview.canRecord && !interview.isPlaying && !!interview.session);

  const end = async () => {
    setEnding(true);
    try {
      if (!interview.session) throw new Error("Session not found");
      await mockInterviewService.finish(interview.session.sessionId);
      clearPersistedMockSession();
      interview.disconnect({ preserveSession: false, allowReconnect: false });
      navigate(back);
    } catch (error) {
      console.warn("Ending the mock interview failed", error);
      toast.error(t("interfaceText.unexpectedError"), { description: error instanceof Error ? error.message : String(error) });
    } finally {
      setEnding(false);
      setConfirming(false);
    }
  };

  const endButton = (
    <Button size="sm" variant="destructive" disabled={!granted} onClick={() => setConfirming(true)} data-testid="mock-end">
      {t("mockInterview.interview.end")}
    </Button>
  );

  if (granted && interview.isLoading && !interview.session) {
    return (
      <div className="flex h-full items-center justify-center p-10 text-muted-foreground" data-testid="mock-initializing">
        {t("mockInterview.interview.initializing")}
      </div>
    );
  }

  return (
    <div className="flex h-full min-h-0 gap-4 p-4">
      {phoneHeader && <MobileHeaderAction>{endButton}</MobileHeaderAction>}
      <div className="flex min-w-0 flex-1 flex-col rounded-lg border">
        <header className="flex items-center justify-between gap-2 border-b p-3">
          <div className="flex items-center gap-2">
            <span className={`h-2.5 w-2.5 rounded-full ${dot}`} />
            <span className="text-sm" data-testid="mock-status-text">
              {statusText}
            </span>
            <span className="text-sm font-medium">· {position}</span>
            {interview.hasRestoredSession && (
              <span className="rounded bg-blue-500/10 px-2 py-0.5 text-xs text-blue-600" data-testid="mock-restored">
                {t("mockInterview.interview.recording.sessionRestored")}
              </span>
            )}
          </div>
          {!phoneHeader && endButton}
        </header>
        <div ref={list} className="min-h-0 flex-1 space-y-3 overflow-y-auto p-4" data-testid="mock-messages">
          {interview.messages.length === 0 && (
            <div className="max-w-[80%] rounded-lg bg-muted p-3 text-sm">{t("mockInterview.interview.welcomeMessage")}</div>
          )}
          {interview.messages.map((m) => (
            <div key={m.id} className={`flex motion-safe:animate-in motion-safe:fade-in ${m.role === "assistant" ? "justify-start" : "justify-end"}`}>
              <div
                className={`max-w-[80%] rounded-lg p-3 text-sm ${m.role === "assistant" ? "bg-muted" : "bg-primary/10"}`}
                data-testid={m.role === "assistant" ? "mock-assistant" : "mock-user"}
              >
                <div className="mb-1 text-xs text-muted-foreground">
                  {m.role === "assistant" ? <Bot className="mr-1 inline h-3.5 w-3.5" /> : <User className="mr-1 inline h-3.5 w-3.5" />}
                  {m.role === "assistant" ? `${t("interfaceText.aiInterviewer")} · ` : ""}
                  {dayjs(m.timestamp).format("HH:mm:ss")}
                  {m.role === "user" && m.duration ? ` · ${m.duration}s` : ""}
                </div>
                <div className="prose prose-sm max-w-none dark:prose-invert">
                  <Markdown skipHtml>{m.content}</Markdown>
                </div>
              </div>
            </div>
          ))}
          {showPending && (
            <div className="flex justify-end">
              <div className="max-w-[80%] rounded-lg border border-dashed p-3 text-sm" data-testid="mock-pending">
                <div className="mb-1 text-xs text-muted-foreground">{t("mockInterview.interview.recording.processing")}</div>
                {interview.pendingTranscript}
              </div>
            </div>
          )}
          {interview.isRecording && interview.currentRecognition && !showPending && (
            <p className="text-right text-sm italic text-muted-foreground">{interview.currentRecognition}</p>
          )}
        </div>
        {showReconnect && (
          <div className="flex items-center justify-between gap-2 border-t bg-red-500/5 p-3 text-sm" data-testid="mock-reconnect">
            <span>{t("mockInterview.interview.connectionError.message")}</span>
            <Button size="sm" onClick={() => void interview.reconnect()}>
              {t("mockInterview.interview.reconnect")}
            </Button>
          </div>
        )}
        <footer className="flex flex-col items-center gap-2 border-t p-4">
          {interview.isRecording ? (
            <button
              type="button"
              onClick={interview.stopRecording}
              className="relative h-16 w-16 rounded-full bg-red-500 text-2xl text-white motion-safe:animate-pulse"
              data-testid="mock-talk"
              aria-label="stop"
            >
              <Square className="mx-auto h-6 w-6" />
            </button>
          ) : (
            <button
              type="button"
              disabled={!granted || !interview.canRecord || interview.isLoading || interview.pendingTranscript !== ""}
              onClick={() => {
                if (interview.isPlaying) interview.stopPlaying();
                void interview.startRecording();
              }}
              className="h-16 w-16 rounded-full bg-primary text-2xl text-primary-foreground disabled:opacity-40"
              data-testid="mock-talk"
              aria-label="talk"
            >
              <Mic className="mx-auto h-7 w-7" />
            </button>
          )}
          {hint && <p className="text-xs text-muted-foreground">{t(`mockInterview.interview.recording.${hint}`)}</p>}
          {interview.isRecording && (
            <div className="h-1.5 w-48 overflow-hidden rounded bg-muted">
              <div className="h-full bg-emerald-500 transition-all" style={{ width: `${interview.audioLevel * 100}%` }} data-testid="mock-level" />
            </div>
          )}
        </footer>
      </div>
      <aside className="hidden w-72 shrink-0 flex-col gap-3 rounded-lg border p-4 lg:flex">
        <InterviewerVideo className="aspect-square w-full rounded-lg bg-slate-800 object-cover" />
        <div className="flex items-center gap-2 text-sm">
          <span className={`h-2.5 w-2.5 rounded-full ${dot}`} />
          {statusText}
        </div>
        <p className="font-semibold">{t("interfaceText.aiInterviewer")}</p>
        <p className="text-sm">
          {position} {t("interfaceText.interview")}
        </p>
        <ul className="list-disc pl-5 text-xs text-muted-foreground">
          <li>{t("interfaceText.answerDirectly")}</li>
          <li>{t("interfaceText.waitForNextQuestion")}</li>
        </ul>
      </aside>

      <AlertDialog open={gate.state !== "granted"}>
        <AlertDialogContent onEscapeKeyDown={(e) => e.preventDefault()} data-testid="mock-gate">
          <AlertDialogHeader>
            <AlertDialogTitle>{t("mockInterview.interview.microphoneGate.title")}</AlertDialogTitle>
            <AlertDialogDescription>
              {gate.state === "checking" ? t("mockInterview.interview.microphoneGate.checking") : t(gate.reason ?? "")}
            </AlertDialogDescription>
          </AlertDialogHeader>
          <AlertDialogFooter>
            <Button variant="outline" disabled={gate.state === "checking"} onClick={() => navigate(back)}>
              {t("mockInterview.interview.microphoneGate.back")}
            </Button>
            {gate.state === "blocked" && <Button onClick={() => void gate.retry()}>{t("mockInterview.interview.microphoneGate.retry")}</Button>}
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>

      <AlertDialog open={confirming} onOpenChange={(open) => !ending && setConfirming(open)}>
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>End interview?</AlertDialogTitle>
            <AlertDialogDescription>{t("interfaceText.endMockConfirmation")}</AlertDialogDescription>
          </AlertDialogHeader>
          <AlertDialogFooter>
            <AlertDialogCancel disabled={ending}>Cancel</AlertDialogCancel>
            <Button variant="destructive" disabled={ending} onClick={() => void end()} data-testid="mock-end-confirm">
              {ending ? t("interfaceText.ending") : t("interfaceText.confirmEnd")}
            </Button>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>
    </div>
  );
}
