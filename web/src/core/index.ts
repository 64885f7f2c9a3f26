// The page's door to the core module: the loader and every command file of this folder.
export type { KwintarCoreModule } from "./abi";
export * from "./errors";
export {
  discardCoreInstance,
  exportImage,
  isCoreFaulted,
  isCoreLoaded,
  loadCore,
  openImage,
  setCoreFaultListener,
  setCoreWriteListener,
  unloadCoreForTests,
} from "./run";
export * from "./account";
export * from "./asset-hub";
export * from "./cash";
export * from "./date";
export * from "./db";
export * from "./demo";
export * from "./dividend";
export * from "./funding";
export * from "./guide";
export * from "./limit-status";
export * from "./market-data";
export * from "./network";
export * from "./networth";
export * from "./performance";
export * from "./portability";
export * from "./portfolio";
export * from "./price";
export * from "./quick-add";
export * from "./rebalancing";
export * from "./settings";
export * from "./source";
export * from "./usage";
export * from "./value";
