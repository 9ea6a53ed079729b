import { useEffect, useReducer, useRef } from "react";

/**
 * While enabled, passes a fast-changing value on at most once per interval: the first change at
 * once, later ones at the end of the interval, and always the last one.
 *
 * Whether a new value may pass at once is decided while rendering, so that it shows in the render
 * that brought it; deciding in an effect would cost a second render for every streamed piece.
 */
export function useThrottledValue<T>(value: T, interval: number, enabled: boolean): T {
  const [, wake] = useReducer((count: number) => count + 1, 0);
  const emitted = useRef(value);
  const lastEmission = useRef<number | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const latest = useRef(value);
  latest.current = value;

  const now = Date.now();
  if (!enabled || lastEmission.current === null || (!Object.is(value, emitted.current) && now - lastEmission.current >= interval)) {
    emitted.current = value;
    lastEmission.current = now;
  }
  const shown = emitted.current;

  useEffect(() => {
    const pending = !Object.is(latest.current, emitted.current);
    if (!pending) {
      if (timer.current !== null) clearTimeout(timer.current);
      timer.current = null;
      return;
    }
    // A timer already waiting shows the latest value when it fires.
    if (timer.current !== null) return;
    timer.current = setTimeout(
      () => {
        timer.current = null;
        emitted.current = latest.current;
        lastEmission.current = Date.now();
        wake();
      },
      Math.max(0, (lastEmission.current ?? 0) + interval - Date.now()),
    );
  }, [value, shown, interval, enabled]);

  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );

  return shown;
}
