// The page's entry module: renders the loading view, starts the application and shows it.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./app/App";
import { bootApp } from "./app/boot";
import { LoadingView } from "./app/LoadingView";
import { TabLockedScreen } from "./app/TabLockedScreen";
import "./index.css";

const rootElement = document.getElementById("root");
if (!rootElement) throw new Error("Root element not found");
const appRoot = createRoot(rootElement);

// Only the end-to-end bundle has these; the condition is constant, so the product drops the import.
if (import.meta.env.MODE === "e2e") {
  void import("./app/test-hooks").then((hooks) => hooks.installTestHooks());
}

appRoot.render(<LoadingView />);
bootApp({
  showTabLocked: () => appRoot.render(<TabLockedScreen />),
  showLoading: () => appRoot.render(<LoadingView />),
}).then(
  (summary) =>
    appRoot.render(
      <StrictMode>
        <App summary={summary} />
      </StrictMode>,
    ),
  // The boot has already replaced the page with its notice; there is nothing more to report.
  () => undefined,
);
