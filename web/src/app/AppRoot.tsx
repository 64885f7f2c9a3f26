// The root the start-up renders: the demo with its bar, or the normal application behind its gates.
import { BrowserRouter } from "react-router";
import { UsagePrompt, UsageTermsGate, useUsageGate } from "../network/usage-gate";
import { useAutoLock } from "../protection/status";
import { AppRoutes } from "./AppRoutes";
import { DemoBar } from "./DemoBar";
import { isDemoMode } from "../lib/demo-mode";
import { DEMO_BASE_PATH } from "../lib/start-paths";

export function DemoRoot() {
  return (
    <BrowserRouter basename={DEMO_BASE_PATH}>
      <DemoBar />
      <AppRoutes />
    </BrowserRouter>
  );
}

export function NormalRoot() {
  useAutoLock();
  const gate = useUsageGate();
  if (gate.needsTerms) return <UsageTermsGate onAccept={gate.accept} />;
  return (
    <BrowserRouter>
      <AppRoutes />
      <UsagePrompt open={gate.promptDue} ordinal={gate.nextOrdinal} onSend={gate.answerPrompt} />
    </BrowserRouter>
  );
}

export function AppRoot() {
  return isDemoMode() ? <DemoRoot /> : <NormalRoot />;
}
