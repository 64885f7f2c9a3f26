// The page's entry module: applies the theme, wires the native shell, and takes the public, demo or normal start.
// First the core module's compile, which takes longest; then the validator must be told not to
// generate code before any schema is built.
import "./app/early-start";
import "./platform/schema";
import { StrictMode, type ComponentType } from "react";
import { createRoot, type Root } from "react-dom/client";
import { bootApp, bootDemo } from "./app/boot";
import { LoadingView } from "./app/LoadingView";
import { isNativeShell } from "./lib/shell";
import { isDemoPath, isPublicRoute } from "./lib/start-paths";
import { TabLockedScreen } from "./app/TabLockedScreen";
import { applyTheme } from "./platform";
import "./index.css";

applyTheme();

const rootElement = document.getElementById("root");
if (!rootElement) throw new Error("Root element not found");
const appRoot: Root = createRoot(rootElement);

// Only the end-to-end bundle has these; the condition is constant, so the product drops the import.
if (import.meta.env.MODE === "e2e") {
  void import("./app/test-hooks").then((hooks) => hooks.installTestHooks());
}

function wireNativeShell(): void {
  // Runs beside the start path; a missing piece leaves the browser platform in place.
  void Promise.all([import("./platform/native"), import("./platform")]).then(
    ([native, facade]) => {
      facade.setPlatform(native.nativePlatform);
      native.installNativeLinkHandler(native.flushOpenDatabase);
      native.installSaveReport();
      native.installCloseHandshake().catch((error: unknown) => {
        console.warn("[SHELL] The close listener could not subscribe", error);
      });
    },
    (error: unknown) => console.warn("[SHELL] The native layer failed to load", error),
  );
}

function PublicPageFailure() {
  return (
    <p className="p-4">
      Nie udało się wczytać strony.{" "}
      <a href={window.location.pathname} className="underline">
        Odśwież
      </a>
    </p>
  );
}

function startPublicPage(): void {
  import("./screens/public/PublicApp").then(
    ({ PublicApp }) =>
      appRoot.render(
        <StrictMode>
          <PublicApp />
        </StrictMode>,
      ),
    () => appRoot.render(<PublicPageFailure />),
  );
}

function startApplication(boot: () => Promise<ComponentType>): void {
  appRoot.render(<LoadingView />);
  boot().then(
    (AppRoot) =>
      appRoot.render(
        <StrictMode>
          <AppRoot />
        </StrictMode>,
      ),
    // The boot has already replaced the page with its notice; there is nothing more to report.
    () => undefined,
  );
}

if (isNativeShell()) wireNativeShell();

const path = window.location.pathname;
if (isPublicRoute(path)) {
  startPublicPage();
} else if (isDemoPath(path)) {
  startApplication(bootDemo);
} else {
  startApplication(() =>
    bootApp({
      showTabLocked: () => appRoot.render(<TabLockedScreen />),
      showLoading: () => appRoot.render(<LoadingView />),
      showUnlock: (screen) => appRoot.render(<StrictMode>{screen}</StrictMode>),
    }),
  );
}
