// The data layer in one module: the client, its error classes and the date helpers.
export {
  getDatabaseReadyPromise,
  getDatabaseSummary,
  initializeDatabase,
  isDatabaseInitialized,
  isDatabaseInitializing,
  isDatabaseReady,
  isStorageDisabled,
} from "./client";
export { addDays, DAY_MS, isoDateUtc, parseIsoDate } from "./dates";
export {
  CorruptDatabaseError,
  DatabaseLockedError,
  ProtectionUnavailableError,
  UnsupportedDatabaseError,
} from "../../core";
