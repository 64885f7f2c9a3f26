// The reads that follow the data: a reload on each change notice, what a failure leaves, a change
// of key and the wait after a burst of notices.
import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { initializeDatabase } from "../src/lib/db";
import { fireDbEvent } from "../src/lib/db/events";
import { useCoreQuery, type CoreQueryOptions } from "../src/lib/use-core-query";
import { createHarness, type Harness } from "./db-harness";

let harness: Harness;

beforeEach(async () => {
  harness = await createHarness();
  await initializeDatabase();
});

afterEach(() => harness.dispose());

/** A read whose answers the test hands out one by one: a text, or an error to throw. */
function scriptedRead(answers: (string | Error)[]) {
  let calls = 0;
  const read = () => {
    const answer = answers[Math.min(calls, answers.length - 1)];
    calls += 1;
    if (answer instanceof Error) throw answer;
    return answer ?? "";
  };
  return { read, calls: () => calls };
}

const base: CoreQueryOptions<string> = { initial: "none", failure: "Nie udało się wczytać" };

describe("useCoreQuery", () => {
  it("loads at first use and again on a change notice of this page", async () => {
    const source = scriptedRead(["first", "second"]);
    const { result } = renderHook(() => useCoreQuery(source.read, base));
    expect([result.current.data, result.current.loading]).toEqual(["none", true]);
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(result.current.data).toBe("first");

    act(() => fireDbEvent("db-updated"));
    await waitFor(() => expect(result.current.data).toBe("second"));
    expect(result.current.error).toBeNull();
  });

  it.each([
    ["keeps what it showed", {}, new Error("disk full"), "first", "disk full"],
    [
      "shows the initial value",
      { emptyOnError: true },
      new Error(""),
      "none",
      "Nie udało się wczytać",
    ],
  ])("after a failed read %s and says why", async (_, extra, failure, shown, message) => {
    const source = scriptedRead(["first", failure, "again"]);
    const { result } = renderHook(() => useCoreQuery(source.read, { ...base, ...extra }));
    await waitFor(() => expect(result.current.data).toBe("first"));

    act(() => fireDbEvent("db-updated"));
    await waitFor(() => expect(result.current.error).toBe(message));
    expect([result.current.data, result.current.loading]).toEqual([shown, false]);

    // The next read that succeeds clears the error.
    await act(() => result.current.reload());
    expect([result.current.data, result.current.error]).toEqual(["again", null]);
  });

  it("shows the initial value and loading at once when the key changes, then the new rows", async () => {
    const { result, rerender } = renderHook(
      ({ key }: { key: string }) => useCoreQuery(() => `rows of ${key}`, { ...base, key }),
      { initialProps: { key: "A" } },
    );
    await waitFor(() => expect(result.current.data).toBe("rows of A"));
    rerender({ key: "B" });
    expect([result.current.data, result.current.loading]).toEqual(["none", true]);
    await waitFor(() => expect(result.current.data).toBe("rows of B"));
    expect(result.current.loading).toBe(false);
  });

  it("reads once after a burst of notices when told to wait", async () => {
    const source = scriptedRead(["first", "after the burst"]);
    const { result } = renderHook(() => useCoreQuery(source.read, { ...base, delayMs: 30 }));
    await waitFor(() => expect(result.current.data).toBe("first"));

    act(() => {
      fireDbEvent("db-updated");
      fireDbEvent("db-updated");
      fireDbEvent("db-updated");
    });
    expect(source.calls()).toBe(1);
    await waitFor(() => expect(result.current.data).toBe("after the burst"));
    expect(source.calls()).toBe(2);
  });

  it("reads nothing and listens to nothing while off", async () => {
    const source = scriptedRead(["first"]);
    const { result } = renderHook(() => useCoreQuery(source.read, { ...base, enabled: false }));
    act(() => fireDbEvent("db-updated"));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect([result.current.data, source.calls()]).toEqual(["none", 0]);
  });
});
