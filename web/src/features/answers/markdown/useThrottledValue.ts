import { useEffect, useRef, useState } from "react";

/**
 * While enabled, passes a fast-changing value on at most once per interval: the first change at
 * once, later ones at the end of the interval, and always the last one.
 */
export function useThrottledValue<T>(value: T, interval: number, enabled: boolean): T {
  const [emitted, setEmitted] = useState(value);
  const lastEmission = useRef(0);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const latest = useRef(value);
  latest.current = value;

  useEffect(() => {
    const stop = () => {
      if (timer.current !== null) clearTimeout(timer.current);
      timer.current = null;
    };
    if (!enabled) {
      stop();
      lastEmission.current = Date.now();
      setEmitted(value);
      return;
    }
    const now = Date.now();
    if (now - lastEmission.current >= interval) {
      stop();
      lastEmission.current = now;
      setEmitted(value);
    } else {
      stop();
      timer.current = setTimeout(() => {
        timer.current = null;
        lastEmission.current = Date.now();
        setEmitted(latest.current);
      }, lastEmission.current + interval - now);
    }
  }, [value, interval, enabled]);

  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );

  return enabled ? emitted : value;
}
