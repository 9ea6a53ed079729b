export function App() {
  return (
    <main data-testid="app-ready" style={{ fontFamily: "system-ui, sans-serif", padding: 24 }}>
      <h1>Brevanto</h1>
    </main>
  );
}
