// The data layer in one module: the client, persistence, storage, events, tab lock, error classes and date helpers.
export {
  bookkeepingWrite,
  clearAllData,
  discardStoredDatabase,
  exportSnapshot,
  getDatabaseReadyPromise,
  getDatabaseSummary,
  getQueryDb,
  initializeDatabase,
  isDatabaseInitialized,
  isDatabaseInitializing,
  isDatabaseReady,
  isStorageDisabled,
  manualSave,
  mutateDatabase,
  notifyDataChanged,
  quietMutate,
  type QueryDb,
} from "./client";
export {
  broadcastDbUpdated,
  DB_SYNC_CHANNEL,
  dbEvents,
  onBookkeepingChanged,
  onDataChanged,
  type DbEventName,
} from "./events";
export {
  cancelSaveRetry,
  flushSave,
  getSaveStatus,
  getStoragePersistence,
  hasUnsavedChanges,
  leaveWithoutAsking,
  saveNow,
  saveNow as retrySaveNow,
  scheduleSave,
  writeImage,
  type SaveStatus,
} from "./persistence";
export {
  DB_FILE_NAME,
  getDbStorage,
  selectDbStorage,
  type DatabaseStorage,
  type StoragePersistence,
} from "./storage";
export {
  changePassword,
  disableProtection,
  enableProtection,
  getLockWaitState,
  getProtectionStatus,
  getStoredDatabaseState,
  isProtectionAvailable,
  lockDiscardingUnsaved,
  lockEvents,
  lockSession,
  setPasswordAfterRecovery,
  unlockWithPassword,
  unlockWithRecoveryKey,
  verifyMasterPassword,
  type LockWaitState,
  type ProtectionStatus,
  type StoredDatabaseState,
} from "./protection";
export { acquireTabLock, TAB_LOCK_NAME } from "./tab-lock";
export {
  addDays,
  DAY_MS,
  earlierCalendarDate,
  isoDateUtc,
  localDateString,
  parseIsoDate,
} from "./dates";
export {
  CorruptDatabaseError,
  DatabaseLockedError,
  ProtectionUnavailableError,
  UnsupportedDatabaseError,
} from "../../core";
