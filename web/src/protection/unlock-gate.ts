// Opening the stored database, through the unlock screen when it cannot be opened directly.
import { createElement, type ReactNode } from "react";
import {
  CorruptDatabaseError,
  DatabaseLockedError,
  UnsupportedDatabaseError,
} from "../core/errors";
import type { StoredDatabaseState } from "../lib/db/protection";
import { InvalidRecoveryKeyError, WrongSecretError } from "../lib/crypto/envelope";
import { UnlockScreen, type UnlockResult } from "./UnlockScreen";

/** The start state of the unlock screen. */
export type UnlockState = "locked" | "damaged" | "unsupported";

/** What the start-up needs of the database module to open it. */
export interface DatabaseOpener {
  initializeDatabase(): Promise<void>;
  getStoredDatabaseState(): Promise<StoredDatabaseState>;
}

/** What the gate needs of the database module besides the open. */
export interface UnlockDatabase extends DatabaseOpener {
  unlockWithPassword(password: string): Promise<void>;
  unlockWithRecoveryKey(text: string): Promise<void>;
  setPasswordAfterRecovery(password: string): Promise<void>;
  discardStoredDatabase(): Promise<void>;
}

/** Shows the unlock screen in the given state and resolves once the database is open. */
export type UnlockGate = (initial: UnlockState) => Promise<void>;

/** Puts the screen where the application will go. */
export type RenderScreen = (node: ReactNode) => void;

/**
 * Renders the unlock screen and resolves once the database is open. An unexpected error fails
 * the gate and leaves the screen busy until the start-up replaces the page with its notice.
 */
export function runUnlockGate(
  initial: UnlockState,
  database: UnlockDatabase,
  render: RenderScreen,
): Promise<void> {
  return new Promise<void>((resolve, reject) => {
    const fatal = (error: unknown): Promise<never> => {
      reject(error instanceof Error ? error : new Error(String(error)));
      // Never answered: the screen stays busy.
      return new Promise<never>(() => undefined);
    };
    const open = async (): Promise<UnlockResult> => {
      try {
        await database.initializeDatabase();
        return "ok";
      } catch (error) {
        if (error instanceof CorruptDatabaseError) return "damaged";
        return fatal(error);
      }
    };
    const onSubmitPassword = async (password: string): Promise<UnlockResult> => {
      try {
        await database.unlockWithPassword(password);
      } catch (error) {
        if (error instanceof WrongSecretError) return "wrong";
        return fatal(error);
      }
      const result = await open();
      if (result === "ok") resolve();
      return result;
    };
    const onSubmitRecoveryKey = async (text: string): Promise<UnlockResult> => {
      try {
        await database.unlockWithRecoveryKey(text);
      } catch (error) {
        if (error instanceof InvalidRecoveryKeyError) return "invalid";
        if (error instanceof WrongSecretError) return "wrong";
        return fatal(error);
      }
      return open();
    };
    const onSetNewPassword = async (password: string): Promise<void> => {
      await database.setPasswordAfterRecovery(password);
      resolve();
    };
    const onReset = async (): Promise<void> => {
      try {
        await database.discardStoredDatabase();
        await database.initializeDatabase();
      } catch (error) {
        await fatal(error);
      }
      resolve();
    };
    render(
      createElement(UnlockScreen, {
        initial,
        onSubmitPassword,
        onSubmitRecoveryKey,
        onSetNewPassword,
        onReset,
      }),
    );
  });
}

const GATE_STATES: Partial<Record<StoredDatabaseState, UnlockState>> = {
  encrypted: "locked",
  corrupt: "damaged",
  unsupported: "unsupported",
};

/** Resolves once the database is open; any failure reaches the caller. */
export async function openOrUnlockDatabase(
  database: DatabaseOpener,
  gate: UnlockGate,
): Promise<void> {
  const stored = await database.getStoredDatabaseState();
  const initial = GATE_STATES[stored];
  if (initial) return gate(initial);
  try {
    await database.initializeDatabase();
  } catch (error) {
    if (error instanceof CorruptDatabaseError) return gate("damaged");
    if (error instanceof UnsupportedDatabaseError) return gate("unsupported");
    if (error instanceof DatabaseLockedError) return gate("locked");
    throw error;
  }
}
