import { useEffect, useRef, useState } from "react";
import { isDesktopShell } from "@/platform/environment";

/** Made at build time by scripts/make-interviewer-video.sh and served with the page's public files. */
export const INTERVIEWER_VIDEO_URL = `${import.meta.env.BASE_URL}media/interviewer.webm`;

/**
 * Where the video element reads from. The desktop host's media player cannot read the host's own
 * page scheme (the element fails with "not supported"), so there the file is fetched and played
 * from memory; a browser reads the address directly.
 */
function useVideoSource(): string | undefined {
  const inHost = isDesktopShell();
  const [source, setSource] = useState<string | undefined>(inHost ? undefined : INTERVIEWER_VIDEO_URL);
  useEffect(() => {
    if (!inHost) return;
    let cancelled = false;
    let objectUrl: string | undefined;
    fetch(INTERVIEWER_VIDEO_URL)
      .then((reply) => (reply.ok ? reply.blob() : Promise.reject(new Error(`HTTP ${reply.status}`))))
      .then((blob) => {
        if (cancelled) return;
        objectUrl = URL.createObjectURL(blob);
        setSource(objectUrl);
      })
      .catch((error: unknown) => console.warn("Interviewer video could not be read:", error));
    return () => {
      cancelled = true;
      if (objectUrl) URL.revokeObjectURL(objectUrl);
    };
  }, [inHost]);
  return source;
}

/**
 * The side panel's looping, muted interviewer. Playback starts once the video has a source; a
 * browser that refuses it (autoplay rules) gets another try at the first click anywhere on the page.
 */
export function InterviewerVideo({ className }: { className?: string }) {
  const video = useRef<HTMLVideoElement>(null);
  const source = useVideoSource();
  useEffect(() => {
    const element = video.current;
    if (!element || !source) return;
    const start = () =>
      element.play()?.catch((error: unknown) => {
        // An abort only means the element was paused or unmounted meanwhile.
        if (!(error instanceof DOMException && error.name === "AbortError")) console.warn("Interviewer video did not start:", error);
      });
    void start();
    const onClick = () => {
      if (element.paused) void start();
    };
    document.addEventListener("click", onClick);
    return () => document.removeEventListener("click", onClick);
  }, [source]);
  return (
    <video
      ref={video}
      className={className}
      src={source}
      loop
      muted
      playsInline
      preload="auto"
      aria-hidden="true"
      data-testid="mock-interviewer-video"
    />
  );
}
