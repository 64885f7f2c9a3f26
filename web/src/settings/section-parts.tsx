// The contents of the settings sections whose screens are not built yet; each renders nothing so far.

export function AccountsSection() {
  return null;
}

export function SubPortfoliosSection() {
  return null;
}

export function AppearanceSection() {
  return null;
}

export { FxSourceSection } from "../market/FxSourceSection";
export { PriceSourcesSection } from "./price-sources";
export { FeedbackForm } from "../network/FeedbackForm";
export { DataPortabilitySection } from "../portability/DataPortabilitySection";
export { MaintenanceSection } from "../portability/MaintenanceSection";
export { SecuritySection, StorageInfo } from "../protection/SecuritySection";
