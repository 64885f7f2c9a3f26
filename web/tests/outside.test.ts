// The usage signal's posts and queue, the demo seed and the diagnostics page's currency check,
// over the real core module with a stubbed fetch.
import { afterEach, describe, expect, it, vi } from "vitest";
import { seedDemoData } from "../src/app/demo-seed";
import { getQueryDb } from "../src/lib/db";
import seedList from "../src/lib/db/seeds/assets_seed.json";
import { readRequestLog, resetRequestLogForTests } from "../src/network/logged-fetch";
import { requestLogFileName } from "../src/network/NetworkLogPage";
import {
  acceptUsageTerms,
  flushPendingUsage,
  resetUsageForTests,
  sendUsageEvent,
  USAGE_FORM,
} from "../src/network/usage";
import { usagePayloadLine } from "../src/network/usage-gate";
import { helpSections } from "../src/screens/public/PublicApp";
import { testNbpConnection } from "../src/settings/DebugPage";
import { realModuleBuilt, useRealDatabase } from "./real-database";

type FetchImpl = (url: string, init?: RequestInit) => Promise<Response>;

function stubFetch(impl: FetchImpl) {
  const spy = vi.fn((input: RequestInfo | URL, init?: RequestInit) => {
    const url = String(input);
    if (url.includes("assets_seed")) return Promise.resolve(new Response(JSON.stringify(seedList)));
    return impl(url, init);
  });
  vi.stubGlobal("fetch", spy);
  return spy;
}

const formCalls = (spy: ReturnType<typeof stubFetch>) =>
  spy.mock.calls.filter(([url]) => String(url).startsWith(USAGE_FORM.endpoint));

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  resetRequestLogForTests();
  resetUsageForTests();
});

describe("the form this build posts to", () => {
  it("is never a real form outside the product build", () => {
    expect(USAGE_FORM.endpoint).toMatch(/^https:\/\/[a-z.]+\.test\/forms\//);
  });
});

describe.skipIf(!realModuleBuilt)("usage signal", () => {
  useRealDatabase();

  it("accepting posts one start event, anonymously and without credentials", async () => {
    const spy = stubFetch(() => Promise.resolve(new Response(null, { status: 200 })));
    expect(getQueryDb().usageGateState(Date.now()).needsTerms).toBe(true);
    expect(await acceptUsageTerms(Date.now())).toBe("sent");
    const calls = formCalls(spy);
    expect(calls).toHaveLength(1);
    const [url, init] = calls[0] ?? [];
    expect(String(url)).toContain("entry.1000001=start");
    expect(init).toMatchObject({ method: "POST", mode: "no-cors", credentials: "omit" });
    expect(init?.body).toBeUndefined();
    expect(getQueryDb().usageGateState(Date.now()).needsTerms).toBe(false);
    expect(readRequestLog()[0]).toMatchObject({ purpose: "usage-signal", method: "POST" });
  });

  it("queues a failed post and delivers it on the next flush", async () => {
    let online = false;
    const spy = stubFetch(() =>
      online ? Promise.resolve(new Response(null)) : Promise.reject(new TypeError("offline")),
    );
    expect(await sendUsageEvent({ event: "feedback", text: "Zażółć gęślą jaźń" })).toBe("queued");
    expect(getQueryDb().pendingUsageEvents()).toEqual([
      { event: "feedback", text: "Zażółć gęślą jaźń" },
    ]);
    online = true;
    await flushPendingUsage();
    expect(getQueryDb().pendingUsageEvents()).toEqual([]);
    const last = formCalls(spy).at(-1);
    expect(last?.[1]?.body).toBe(
      "entry.1000004=Za%C5%BC%C3%B3%C5%82%C4%87+g%C4%99%C5%9Bl%C4%85+ja%C5%BA%C5%84",
    );
  });

  it("gives up a hanging post after its time limit and queues the event", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    stubFetch((_url, init) => {
      return new Promise((_, reject) => {
        init?.signal?.addEventListener("abort", () =>
          reject(new DOMException("The operation was aborted.", "AbortError")),
        );
      });
    });
    const outcome = sendUsageEvent({ event: "start" });
    await vi.advanceTimersByTimeAsync(10_000);
    expect(await outcome).toBe("queued");
    expect(readRequestLog()[0]).toMatchObject({ statusCode: null, error: "timeout" });
    expect(getQueryDb().pendingUsageEvents()).toEqual([{ event: "start" }]);
  });

  it("refuses a comment over 2000 characters before anything is sent or stored", async () => {
    const spy = stubFetch(() => Promise.resolve(new Response(null)));
    expect(await sendUsageEvent({ event: "feedback", text: "x".repeat(2001) })).toBe("invalid");
    expect(formCalls(spy)).toEqual([]);
    expect(getQueryDb().pendingUsageEvents()).toEqual([]);
  });

  it("seeds the demo portfolio in one write without a request", async () => {
    const spy = stubFetch(() => Promise.reject(new Error("no request expected")));
    await seedDemoData(Date.now());
    expect(getQueryDb().diagnosticsCounts()).toMatchObject({
      transactions: 64,
      marketCache: 8,
    });
    expect(spy.mock.calls.filter(([url]) => !String(url).includes("assets_seed"))).toEqual([]);
  });
});

describe("screens' rules", () => {
  it.each([["usd"], ["US"], ["USDX"], ["../"], ["U%2F"], [""]])(
    "the diagnostics test refuses the currency %j before any request",
    async (code) => {
      const testConnection = vi.fn();
      const result = await testNbpConnection({ testConnection }, code);
      expect(result).toEqual({ success: false, responseTime: 0, error: "Invalid currency code" });
      expect(testConnection).not.toHaveBeenCalled();
    },
  );

  it("names the export by the local date and words the prompt's payload", () => {
    expect(requestLogFileName(new Date(2026, 2, 5, 0, 30))).toBe(
      "kwintar-log-zapytan-2026-03-05.csv",
    );
    expect(usagePayloadLine(3, null, "  ")).toBe(
      "Wyślemy anonimowo: odpowiedź nr 3, bez oceny i wersję aplikacji.",
    );
    expect(usagePayloadLine(1, 4, "fajne")).toBe(
      "Wyślemy anonimowo: odpowiedź nr 1, ocena 4, Twój komentarz i wersję aplikacji.",
    );
  });

  it("words the backup help for the shell or the browser", () => {
    const backup = (shell: boolean) => helpSections(shell).find((s) => s.id === "backup")?.body;
    expect(backup(false)).toMatch(/^Dane są tylko w tej przeglądarce — regularnie/);
    expect(backup(true)).toMatch(/^Dane są tylko w pliku w folderze aplikacji na tym urządzeniu —/);
  });
});
