// The diagnostics page's search over the real core module: a one-letter query finds nothing, and
// adding a hit whose ticker is already stored is refused, logged, and leaves the page as it was.
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { createElement } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { getDatabaseSummary } from "../src/lib/db";
import { DebugPage } from "../src/settings/DebugPage";
import { realModuleBuilt, useRealDatabase } from "./real-database";

describe.skipIf(!realModuleBuilt)("the diagnostics search", () => {
  useRealDatabase();
  afterEach(cleanup);

  it("finds nothing for one letter, and refuses a stored ticker without changing the page", async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => undefined);
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    render(createElement(DebugPage));
    const field = screen.getByLabelText("Search for assets");

    fireEvent.change(field, { target: { value: "A" } });
    await new Promise((resolve) => setTimeout(resolve, 400));
    expect(screen.queryAllByTestId("debug-search-hit")).toHaveLength(0);

    fireEvent.change(field, { target: { value: "AAPL" } });
    const add = await screen.findByTestId("debug-search-add-AAPL", {}, { timeout: 5_000 });
    const assets = getDatabaseSummary().assets;
    fireEvent.click(add);
    await vi.waitFor(() =>
      expect(errors.mock.calls.some((call) => call[0] === "Failed to add asset:")).toBe(true),
    );
    expect((field as HTMLInputElement).value).toBe("AAPL");
    expect(screen.getAllByTestId("debug-search-hit").length).toBeGreaterThan(0);
    expect(getDatabaseSummary().assets).toBe(assets);
  });
});
