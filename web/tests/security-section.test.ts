// The security section's three states as a person sees them: unavailable without persistent storage, off, and on.
import { render, screen } from "@testing-library/react";
import { createElement } from "react";
import { afterEach, beforeEach, expect, it } from "vitest";
import { enableProtection, initializeDatabase } from "../src/lib/db";
import { SecuritySection } from "../src/protection/SecuritySection";
import { createHarness, type Harness } from "./db-harness";

let h: Harness;

beforeEach(async () => {
  h = await createHarness();
});

afterEach(() => h.dispose());

it("without persistent storage says why protection is unavailable and offers no enable button", async () => {
  h.storage.available = false;
  await initializeDatabase();
  render(createElement(SecuritySection));
  expect(screen.getByTestId("security-section").dataset.protection).toBe("unavailable");
  expect(
    screen.getByText(
      "Ochrona hasłem jest niedostępna: ta przeglądarka nie zapisuje danych trwale.",
    ),
  ).toBeTruthy();
  expect(screen.queryByTestId("enable-protection-btn")).toBeNull();
});

it("offers enabling while off, and the auto-lock choice and both dialogs once on", async () => {
  await initializeDatabase();
  const { rerender } = render(createElement(SecuritySection));
  expect(screen.getByTestId("security-section").dataset.protection).toBe("off");
  expect(screen.getByTestId("enable-protection-btn")).toBeTruthy();

  await enableProtection({ password: "hasło główne dwanaście", recoveryKey: new Uint8Array(20) });
  rerender(createElement(SecuritySection));
  await screen.findByTestId("auto-lock-select");
  expect(screen.getByTestId("security-section").dataset.protection).toBe("on");
  expect(screen.getByTestId("change-password-btn")).toBeTruthy();
  expect(screen.getByTestId("disable-protection-btn")).toBeTruthy();
  expect(screen.queryByTestId("enable-protection-btn")).toBeNull();
}, 30_000);
