// The price source settings: the section, its dialogs and the origin label of a shown price.
export { AddPriceSourceDialog, PriceSourcesSection } from "./PriceSourcesSection";
export { PriceSourceDialog } from "./PriceSourceDialog";
export { priceOriginLabel, sourcelessCountText } from "./labels";
