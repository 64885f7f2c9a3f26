// The contents of the settings sections whose screens are not built yet; each renders nothing so far.

export function AccountsSection() {
  return null;
}

export function SubPortfoliosSection() {
  return null;
}

export function PriceSourcesSection() {
  return null;
}

export function FxSourceSection() {
  return null;
}

export function DataPortabilitySection() {
  return null;
}

export function AppearanceSection() {
  return null;
}

export function MaintenanceSection() {
  return null;
}

export { FeedbackForm } from "../network/FeedbackForm";
export { SecuritySection, StorageInfo } from "../protection/SecuritySection";
