// What the page shows while it starts.
export function LoadingView() {
  return <div id="app-loading">Inicjalizacja...</div>;
}
