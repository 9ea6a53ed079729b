/** "/sync/:recordId?token=": the viewer with a query cache of its own, apart from the signed-in app's. */
import { useState } from "react";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { useLocation, useParams } from "react-router-dom";
import { SyncViewerScreen } from "./SyncViewerScreen";

export function SyncViewerPage() {
  const { recordId } = useParams();
  const { search } = useLocation();
  const token = new URLSearchParams(search).get("token") ?? undefined;
  const [client] = useState(() => new QueryClient({ defaultOptions: { queries: { retry: false, refetchOnWindowFocus: false } } }));
  return (
    <QueryClientProvider client={client}>
      {/* A new link is a new viewer: nothing of the last one carries over. */}
      <SyncViewerScreen key={`${recordId ?? ""}|${token ?? ""}`} recordId={recordId || undefined} token={token || undefined} />
    </QueryClientProvider>
  );
}
