import { Suspense, useEffect, useState, type ReactNode } from "react";
import { getEndpointConfig } from "@/config/endpoints";
import { Navigate } from "@/router/navigation";

/** A test page opens only against a service running in test mode, otherwise it leads home. */
export function TestModeOnly({ children }: { children: ReactNode }) {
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
  return <Suspense fallback={null}>{children}</Suspense>;
}
