// The contents of the settings sections, each from the folder of its screen.
export { AccountsSection } from "./accounts/AccountsSection";
export { SubPortfoliosSection } from "./sub-portfolios/SubPortfoliosSection";
export { AppearanceSection } from "./AppearanceSection";
export { FxSourceSection } from "../market/FxSourceSection";
export { PriceSourcesSection } from "./price-sources";
export { FeedbackForm } from "../network/FeedbackForm";
export { DataPortabilitySection } from "../portability/DataPortabilitySection";
export { MaintenanceSection } from "../portability/MaintenanceSection";
export { SecuritySection, StorageInfo } from "../protection/SecuritySection";
