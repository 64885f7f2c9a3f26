// The page's entry module: renders the loading view, starts the application and shows it.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./app/App";
import { bootApp } from "./app/boot";
import { LoadingView } from "./app/LoadingView";
import "./index.css";

const rootElement = document.getElementById("root");
if (!rootElement) throw new Error("Root element not found");
const appRoot = createRoot(rootElement);

appRoot.render(<LoadingView />);
bootApp().then(
  (summary) =>
    appRoot.render(
      <StrictMode>
        <App summary={summary} />
      </StrictMode>,
    ),
  // The boot has already replaced the page with its notice; there is nothing more to report.
  () => undefined,
);
