// The contents of the settings sections whose screens are not built yet; each renders nothing so far.
import { HistoryImportButton } from "../market/HistoryImportDialog";

// Until the price source settings exist, their section offers only the history import.
export function PriceSourcesSection() {
  return <HistoryImportButton />;
}

export { AccountsSection } from "./accounts/AccountsSection";
export { SubPortfoliosSection } from "./sub-portfolios/SubPortfoliosSection";
export { AppearanceSection } from "./AppearanceSection";
export { FxSourceSection } from "../market/FxSourceSection";
export { FeedbackForm } from "../network/FeedbackForm";
export { DataPortabilitySection } from "../portability/DataPortabilitySection";
export { MaintenanceSection } from "../portability/MaintenanceSection";
export { SecuritySection, StorageInfo } from "../protection/SecuritySection";
