// The unlock gate's routing and the unlock screen's answers to each result.
import { act, fireEvent, render, screen } from "@testing-library/react";
import { createElement, type ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  CorruptDatabaseError,
  DatabaseLockedError,
  UnsupportedDatabaseError,
} from "../src/core/errors";
import type { StoredDatabaseState } from "../src/lib/db/protection";
import { InvalidRecoveryKeyError, WrongSecretError } from "../src/lib/crypto/envelope";
import {
  openOrUnlockDatabase,
  runUnlockGate,
  type UnlockDatabase,
} from "../src/protection/unlock-gate";
import { UnlockScreen, type UnlockResult } from "../src/protection/UnlockScreen";

afterEach(() => {
  document.body.innerHTML = "";
});

describe("openOrUnlockDatabase", () => {
  it.each([
    ["encrypted", null, "locked"],
    ["corrupt", null, "damaged"],
    ["unsupported", null, "unsupported"],
    ["plain", null, null],
    ["plain", new CorruptDatabaseError(), "damaged"],
    ["plain", new UnsupportedDatabaseError(), "unsupported"],
    ["absent", new DatabaseLockedError(), "locked"],
  ] as const)("stored %s, open failing with %s, shows %s", async (stored, failure, expected) => {
    const gate = vi.fn(() => Promise.resolve());
    const database = {
      getStoredDatabaseState: () => Promise.resolve(stored as StoredDatabaseState),
      initializeDatabase: () => (failure ? Promise.reject(failure) : Promise.resolve()),
    };
    await openOrUnlockDatabase(database, gate);
    expect(gate.mock.calls).toEqual(expected ? [[expected]] : []);
  });

  it("passes any other open failure on", async () => {
    const database = {
      getStoredDatabaseState: () => Promise.resolve("plain" as const),
      initializeDatabase: () => Promise.reject(new Error("cannot read kwintar.db")),
    };
    await expect(openOrUnlockDatabase(database, vi.fn())).rejects.toThrow("cannot read kwintar.db");
  });
});

describe("runUnlockGate", () => {
  function database(overrides: Partial<UnlockDatabase>): UnlockDatabase {
    return {
      getStoredDatabaseState: () => Promise.resolve("encrypted"),
      initializeDatabase: () => Promise.resolve(),
      unlockWithPassword: () => Promise.resolve(),
      unlockWithRecoveryKey: () => Promise.resolve(),
      setPasswordAfterRecovery: () => Promise.resolve(),
      discardStoredDatabase: () => Promise.resolve(),
      ...overrides,
    };
  }

  function capture(): {
    screen: () => Parameters<typeof UnlockScreen>[0];
    render: (node: ReactNode) => void;
  } {
    let node: ReactNode = null;
    return {
      render: (next) => void (node = next),
      screen: () => (node as { props: Parameters<typeof UnlockScreen>[0] }).props,
    };
  }

  it("answers wrong secrets, opens after the right password, and fails on an unexpected error", async () => {
    const view = capture();
    const unlock = vi.fn((password: string) =>
      password === "right" ? Promise.resolve() : Promise.reject(new WrongSecretError()),
    );
    const gate = runUnlockGate("locked", database({ unlockWithPassword: unlock }), view.render);
    expect(await view.screen().onSubmitPassword("wrong")).toBe("wrong");
    expect(await view.screen().onSubmitPassword("right")).toBe("ok");
    await gate;

    const failing = capture();
    const failed = runUnlockGate(
      "locked",
      database({ unlockWithPassword: () => Promise.reject(new Error("storage gone")) }),
      failing.render,
    );
    void failing.screen().onSubmitPassword("x");
    await expect(failed).rejects.toThrow("storage gone");
  });

  it("a recovery key opens without ending the gate; the new password ends it; damage is reported", async () => {
    const view = capture();
    let ended = false;
    const keys = vi.fn((text: string) =>
      text === "bad"
        ? Promise.reject(new InvalidRecoveryKeyError())
        : text === "other"
          ? Promise.reject(new WrongSecretError())
          : Promise.resolve(),
    );
    const gate = runUnlockGate(
      "locked",
      database({ unlockWithRecoveryKey: keys }),
      view.render,
    ).then(() => void (ended = true));
    expect(await view.screen().onSubmitRecoveryKey("bad")).toBe("invalid");
    expect(await view.screen().onSubmitRecoveryKey("other")).toBe("wrong");
    expect(await view.screen().onSubmitRecoveryKey("good")).toBe("ok");
    await Promise.resolve();
    expect(ended).toBe(false);
    await view.screen().onSetNewPassword("new password 12");
    await gate;

    const damaged = capture();
    void runUnlockGate(
      "locked",
      database({ initializeDatabase: () => Promise.reject(new CorruptDatabaseError()) }),
      damaged.render,
    );
    expect(await damaged.screen().onSubmitPassword("right")).toBe("damaged");
  });
});

describe("UnlockScreen", () => {
  function show(results: Partial<Record<"password" | "recovery", UnlockResult>>) {
    const props = {
      initial: "locked" as const,
      onSubmitPassword: vi.fn(() => Promise.resolve(results.password ?? "ok")),
      onSubmitRecoveryKey: vi.fn(() => Promise.resolve(results.recovery ?? "ok")),
      onSetNewPassword: vi.fn(() => Promise.resolve()),
      onReset: vi.fn(() => Promise.resolve()),
    };
    render(createElement(UnlockScreen, props));
    return props;
  }

  const type = (testId: string, value: string) =>
    fireEvent.change(screen.getByTestId(testId), { target: { value } });
  const submit = async (testId: string) => {
    await act(async () => {
      fireEvent.click(screen.getByTestId(testId));
      await Promise.resolve();
    });
  };

  it("a wrong password shows the message and empties the field", async () => {
    const props = show({ password: "wrong" });
    expect((screen.getByTestId("unlock-submit-btn") as HTMLButtonElement).disabled).toBe(true);
    type("unlock-password-input", "zle haslo");
    await submit("unlock-submit-btn");
    expect(props.onSubmitPassword).toHaveBeenCalledWith("zle haslo");
    expect(screen.getByTestId("unlock-error").textContent).toBe("Nieprawidłowe hasło");
    expect((screen.getByTestId("unlock-password-input") as HTMLInputElement).value).toBe("");
  });

  it.each([
    ["invalid", "Nieprawidłowy format klucza odzyskiwania (8 grup po 4 znaki)"],
    ["wrong", "Ten klucz odzyskiwania nie pasuje do danych"],
  ] as const)(
    "a recovery key answered %s keeps the typed key and says so",
    async (result, text) => {
      show({ recovery: result });
      fireEvent.click(screen.getByTestId("unlock-forgot-btn"));
      type("unlock-recovery-input", "abcd");
      await submit("unlock-recovery-submit-btn");
      expect(screen.getByTestId("unlock-error").textContent).toBe(text);
      expect((screen.getByTestId("unlock-recovery-input") as HTMLInputElement).value).toBe("abcd");
    },
  );

  it("after a good key the new password is checked before it is set", async () => {
    const props = show({ recovery: "ok" });
    fireEvent.click(screen.getByTestId("unlock-forgot-btn"));
    type("unlock-recovery-input", "key");
    await submit("unlock-recovery-submit-btn");
    type("unlock-new-password-input", "12345678901");
    await submit("unlock-new-password-submit-btn");
    expect(screen.getByText("Hasło musi mieć co najmniej 12 znaków")).toBeTruthy();
    type("unlock-new-password-input", "123456789012");
    type("unlock-new-password-repeat-input", "123456789013");
    await submit("unlock-new-password-submit-btn");
    expect(screen.getByText("Hasła nie są takie same")).toBeTruthy();
    expect(props.onSetNewPassword).not.toHaveBeenCalled();
    type("unlock-new-password-repeat-input", "123456789012");
    await submit("unlock-new-password-submit-btn");
    expect(props.onSetNewPassword).toHaveBeenCalledWith("123456789012");
  });

  it("a damaged file offers only the reset; an unsupported one only the reload", async () => {
    show({ password: "damaged" });
    type("unlock-password-input", "dobre haslo");
    await submit("unlock-submit-btn");
    expect(screen.getByTestId("unlock-damaged")).toBeTruthy();
    expect(screen.getByTestId("unlock-reset-btn")).toBeTruthy();
    expect(screen.queryByTestId("unlock-password-input")).toBeNull();
    document.body.innerHTML = "";
    render(
      createElement(UnlockScreen, {
        initial: "unsupported",
        onSubmitPassword: vi.fn(),
        onSubmitRecoveryKey: vi.fn(),
        onSetNewPassword: vi.fn(),
        onReset: vi.fn(),
      }),
    );
    expect(screen.getByTestId("unlock-unsupported")).toBeTruthy();
    expect(screen.queryByTestId("unlock-reset-btn")).toBeNull();
    expect(screen.getByTestId("unlock-reload-btn")).toBeTruthy();
  });
});
