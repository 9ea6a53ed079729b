import { lazy, Suspense, useEffect, useState } from "react";
import { getEndpointConfig } from "@/config/endpoints";
import { Navigate } from "@/router/navigation";

const TtsDemo = lazy(() => import("../tts/TtsDemo"));

// A test page: it opens only against a service running in test mode, otherwise it leads home.
export default function TtsTestPage() {
  const [testMode, setTestMode] = useState<boolean | null>(null);
  useEffect(() => {
    let live = true;
    fetch(`${getEndpointConfig().API_BASE_URL}/health`)
      .then((reply) => reply.json())
      .then((body: { test_mode?: unknown }) => live && setTestMode(body.test_mode === true))
      .catch(() => live && setTestMode(false));
    return () => {
      live = false;
    };
  }, []);
  if (testMode === null) return null;
  if (!testMode) return <Navigate to="/" replace />;
  return (
    <Suspense fallback={null}>
      <TtsDemo />
    </Suspense>
  );
}
