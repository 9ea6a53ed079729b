import { useCallback, useEffect, useRef, useState } from "react";
import { DIAGNOSIS_FAILED, diagnosisUrl, streamResumeDiagnosis, type DiagnosisRequestBody } from "./diagnosisStream";

export function useDiagnoseResume() {
  const [result, setResult] = useState("");
  const [isLoading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const abort = useRef<AbortController | null>(null);
  useEffect(() => () => abort.current?.abort(), []);

  const diagnose = useCallback(async (body: DiagnosisRequestBody) => {
    abort.current?.abort();
    const controller = new AbortController();
    abort.current = controller;
    setLoading(true);
    setError(null);
    setResult("");
    try {
      await streamResumeDiagnosis(diagnosisUrl(), { body, signal: controller.signal }, (piece) => setResult((r) => r + piece));
    } catch (e) {
      setError(e instanceof Error && e.message ? e.message : DIAGNOSIS_FAILED);
      throw e;
    } finally {
      setLoading(false);
    }
  }, []);

  const reset = useCallback(() => {
    abort.current?.abort();
    setResult("");
    setError(null);
    setLoading(false);
  }, []);

  return { diagnose, result, isLoading, error, reset };
}
