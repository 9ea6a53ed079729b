import { lazy, Suspense } from "react";

// A page of every kit primitive, used by the browser screenshot test.
const KitDemo = lazy(() => import("./components/kit/KitDemo"));

export function App() {
  if (typeof window !== "undefined" && window.location.pathname === "/__kit") {
    return (
      <Suspense fallback={null}>
        <KitDemo />
      </Suspense>
    );
  }
  return (
    <main data-testid="app-ready" style={{ fontFamily: "system-ui, sans-serif", padding: 24 }}>
      <h1>Brevanto</h1>
    </main>
  );
}
