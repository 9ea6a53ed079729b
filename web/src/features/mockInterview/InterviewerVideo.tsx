import { useEffect, useRef } from "react";

/** Made at build time by scripts/make-interviewer-video.sh and served with the page's public files. */
export const INTERVIEWER_VIDEO_URL = `${import.meta.env.BASE_URL}media/interviewer.webm`;

/**
 * The side panel's looping, muted interviewer. Playback starts on mount; a browser that refuses it
 * (autoplay rules) gets another try at the first click anywhere on the page.
 */
export function InterviewerVideo({ className }: { className?: string }) {
  const video = useRef<HTMLVideoElement>(null);
  useEffect(() => {
    const element = video.current;
    if (!element) return;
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
  }, []);
  return (
    <video
      ref={video}
      className={className}
      src={INTERVIEWER_VIDEO_URL}
      loop
      muted
      playsInline
      preload="auto"
      aria-hidden="true"
      data-testid="mock-interviewer-video"
    />
  );
}
