// The page's native layer: dialog filters and file names, the link handler, the close listener and the file operations over the bridge.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  CLOSE_REQUESTED_EVENT,
  fileNameOf,
  installCloseHandshake,
  installNativeLinkHandler,
  installSaveReport,
  LEAVE_FLUSH_TIMEOUT_MS,
  nativePlatform,
  openFilters,
  saveFilters,
  SAVING_COMMAND,
} from "../src/platform/native";
import { setSaveBusy } from "../src/lib/db/save-activity";
import { SaveCancelledError } from "../src/platform";

interface Call {
  command: string;
  body: unknown;
}

/** Answers bridge commands from `answers` (JSON values, or an Error for a refusal) and records them. */
function fakeBridge(answers: Record<string, unknown>): Call[] {
  const calls: Call[] = [];
  vi.stubGlobal("fetch", async (input: string, init: RequestInit) => {
    const command = decodeURI(input.replace("ipc://localhost/", ""));
    const body = typeof init.body === "string" ? (JSON.parse(init.body) as unknown) : init.body;
    calls.push({ command, body });
    const answer = answers[command];
    if (answer instanceof Error) return new Response(answer.message, { status: 400 });
    if (ArrayBuffer.isView(answer)) return new Response(answer as Uint8Array<ArrayBuffer>);
    return new Response(JSON.stringify(answer ?? null), {
      headers: { "Content-Type": "application/json" },
    });
  });
  return calls;
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
  window.history.replaceState(null, "", "/");
  document.body.innerHTML = "";
});

describe("dialog filters and file names", () => {
  it.each([
    ["text/csv;charset=utf-8", [{ name: "CSV", extensions: ["csv"] }]],
    [" Application/JSON ", [{ name: "JSON", extensions: ["json"] }]],
    ["text/plain", [{ name: "TXT", extensions: ["txt"] }]],
    ["text/html; charset=utf-8", [{ name: "HTML", extensions: ["html"] }]],
    ["application/octet-stream", []],
    ["", []],
  ])("saveFilters(%j)", (mimeType, expected) => {
    expect(saveFilters(mimeType)).toEqual(expected);
  });

  it.each([
    [".csv,.json", [{ name: "Pliki", extensions: ["csv", "json"] }]],
    [" .CSV , json ,, .", [{ name: "Pliki", extensions: ["csv", "json"] }]],
    ["", []],
    [" , ", []],
  ])("openFilters(%j)", (accept, expected) => {
    expect(openFilters(accept)).toEqual(expected);
  });

  it.each([
    ["/home/ala/eksport.csv", "eksport.csv"],
    ["/home/ala/folder/", "folder"],
    ["C:\\Users\\ala\\kopia.json", "kopia.json"],
    ["/home/ala/kopia%20zapasowa.json", "kopia zapasowa.json"],
    ["/home/ala/100%.csv", "100%.csv"],
    ["/", "/"],
  ])("fileNameOf(%j)", (path, expected) => {
    expect(fileNameOf(path)).toBe(expected);
  });
});

describe("file operations", () => {
  it("saves through the save dialog and the whole-file write", async () => {
    const calls = fakeBridge({
      "dialog:save": "/home/ala/eksport.csv",
      "fs:write_text_file": null,
    });
    await nativePlatform.saveFile("eksport.csv", "a;b\nzł;1", "text/csv;charset=utf-8");
    expect(calls).toEqual([
      {
        command: "dialog:save",
        body: { defaultPath: "eksport.csv", filters: [{ name: "CSV", extensions: ["csv"] }] },
      },
      { command: "fs:write_text_file", body: { path: "/home/ala/eksport.csv", text: "a;b\nzł;1" } },
    ]);
  });

  it("rejects a cancelled save with SaveCancelledError and writes nothing", async () => {
    const calls = fakeBridge({ "dialog:save": null });
    await expect(
      nativePlatform.saveFile("x.json", "{}", "application/json"),
    ).rejects.toBeInstanceOf(SaveCancelledError);
    expect(calls.map((call) => call.command)).toEqual(["dialog:save"]);
  });

  it("passes on the shell's refusal of a write", async () => {
    fakeBridge({ "dialog:save": "/x.csv", "fs:write_text_file": new Error("cannot write /x.csv") });
    await expect(nativePlatform.saveFile("x.csv", "a")).rejects.toThrow("cannot write /x.csv");
  });

  it("reads the chosen file as UTF-8 and names it by its last piece", async () => {
    const bytes = new TextEncoder().encode("data;kwota\n2024-01-02;12,50 zł");
    const calls = fakeBridge({ "dialog:open": "/home/ala/import.csv", "fs:read_text_file": bytes });
    await expect(nativePlatform.readFile()).resolves.toEqual({
      name: "import.csv",
      content: "data;kwota\n2024-01-02;12,50 zł",
    });
    expect(calls[0]).toEqual({
      command: "dialog:open",
      body: {
        multiple: false,
        directory: false,
        filters: [{ name: "Pliki", extensions: ["csv", "json"] }],
      },
    });
    expect(calls[1]).toEqual({
      command: "fs:read_text_file",
      body: { path: "/home/ala/import.csv" },
    });
  });

  it("answers null when the open dialog is cancelled", async () => {
    const calls = fakeBridge({ "dialog:open": null });
    await expect(nativePlatform.readFile(".json")).resolves.toBeNull();
    expect(calls).toHaveLength(1);
  });
});

describe("link handler", () => {
  let flush: ReturnType<typeof vi.fn<() => Promise<void>>>;
  let loaded: string[];
  let calls: Call[];

  // One handler for the whole file: it stays for the life of the page, as in the shell.
  const state: { flush: () => Promise<void>; load: (href: string) => void } = {
    flush: () => Promise.resolve(),
    load: () => undefined,
  };
  beforeEach(() => {
    flush = vi.fn(() => Promise.resolve());
    loaded = [];
    state.flush = flush;
    state.load = (href) => loaded.push(href);
    calls = fakeBridge({ "opener:open_url": null });
  });
  installNativeLinkHandler(
    () => state.flush(),
    (href) => state.load(href),
  );

  function click(
    href: string,
    options: { target?: string; init?: MouseEventInit; inner?: boolean } = {},
  ): MouseEvent {
    const link = document.createElement("a");
    link.href = href;
    if (options.target) link.target = options.target;
    const span = document.createElement("span");
    link.appendChild(span);
    document.body.appendChild(link);
    const event = new MouseEvent("click", { bubbles: true, cancelable: true, ...options.init });
    (options.inner ? span : link).dispatchEvent(event);
    return event;
  }

  async function settle(): Promise<void> {
    for (let i = 0; i < 5; i++) await Promise.resolve();
  }

  it.each([
    ["between two application pages", "/", "/portfolio", false],
    ["from a public page to the application", "/prywatnosc", "/", false],
    ["to a public page", "/", "/pomoc", true],
    ["to a public page with a trailing slash", "/portfolio", "/pomoc/", true],
    ["from the demo to the application", "/demo", "/", true],
    ["into the demo", "/settings", "/demo/portfolio", true],
  ])("same origin %s: full load = %s", async (_, from, to, full) => {
    window.history.replaceState(null, "", from);
    const event = click(to);
    await settle();
    expect(event.defaultPrevented).toBe(full);
    expect(loaded).toEqual(full ? [new URL(to, window.location.href).href] : []);
    expect(flush).toHaveBeenCalledTimes(full ? 1 : 0);
  });

  it("loads a same-origin link in the same window after the flush for _blank, Ctrl or a click inside it", async () => {
    click("/portfolio", { target: "_blank" });
    click("/cash", { init: { ctrlKey: true } });
    click("/dashboard", { init: { metaKey: true }, inner: true });
    await settle();
    expect(loaded.map((href) => new URL(href).pathname)).toEqual([
      "/portfolio",
      "/cash",
      "/dashboard",
    ]);
  });

  it("waits at most LEAVE_FLUSH_TIMEOUT_MS for the flush", async () => {
    vi.useFakeTimers();
    flush.mockImplementation(() => new Promise<void>(() => undefined));
    click("/pomoc");
    await vi.advanceTimersByTimeAsync(LEAVE_FLUSH_TIMEOUT_MS - 1);
    expect(loaded).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(loaded).toHaveLength(1);
  });

  it("leaves alone middle clicks and clicks another listener prevented", async () => {
    const middle = click("https://example.com/", { init: { button: 1 } });
    window.addEventListener("click", (event) => event.preventDefault(), {
      capture: true,
      once: true,
    });
    click("https://example.com/");
    await settle();
    expect(middle.defaultPrevented).toBe(false);
    expect(calls).toEqual([]);
  });

  it("sends external http, https and mailto links to the system browser, others nowhere", async () => {
    const events = [
      click("https://docs.google.com/spreadsheets/d/x"),
      click("mailto:kontakt@kwintar.invalid"),
      click("tel:123"),
    ];
    await settle();
    expect(events.map((event) => event.defaultPrevented)).toEqual([true, true, true]);
    expect(calls).toEqual([
      { command: "opener:open_url", body: { url: "https://docs.google.com/spreadsheets/d/x" } },
      { command: "opener:open_url", body: { url: "mailto:kontakt@kwintar.invalid" } },
    ]);
    expect(loaded).toEqual([]);
  });

  it("warns when the shell refuses the link", async () => {
    fakeBridge({ "opener:open_url": new Error("URL not allowed by the permission set") });
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    click("https://evil.example/");
    await settle();
    await settle();
    expect(warn).toHaveBeenCalledWith(
      "[links] the system browser refused the link",
      "https://evil.example/",
      expect.any(Error),
    );
  });
});

describe("close handshake", () => {
  function installEvents() {
    const listeners = new Map<number, { name: string; callback: () => void }>();
    let next = 1;
    vi.stubGlobal("__KWINTAR_EVENTS__", {
      listen: (name: string, callback: () => void) => {
        listeners.set(next, { name, callback });
        return next++;
      },
      unlisten: (id: number) => listeners.delete(id),
    });
    return (name: string) => {
      for (const listener of listeners.values()) if (listener.name === name) listener.callback();
    };
  }

  it("on a public page calls quit_app without loading the database", async () => {
    window.history.replaceState(null, "", "/pomoc");
    const dispatch = installEvents();
    const calls = fakeBridge({ quit_app: null });
    const stop = await installCloseHandshake();
    dispatch(CLOSE_REQUESTED_EVENT);
    await vi.waitFor(() => expect(calls.map((call) => call.command)).toEqual(["quit_app"]));
    stop();
    dispatch(CLOSE_REQUESTED_EVENT);
    await Promise.resolve();
    expect(calls).toHaveLength(1);
  });

  it("rejects when the shell's dispatcher is missing", async () => {
    await expect(installCloseHandshake()).rejects.toThrow();
  });
});

describe("installSaveReport", () => {
  afterEach(() => setSaveBusy(false));

  it("reports at once, then one change at a time, ending on the latest state", async () => {
    const sent: boolean[] = [];
    const pending: (() => void)[] = [];
    const invoke = (command: string, body?: Uint8Array | Record<string, unknown>) => {
      expect(command).toBe(SAVING_COMMAND);
      sent.push((body as { saving: boolean }).saving);
      return new Promise<Response>((resolve) => pending.push(() => resolve(new Response("null"))));
    };
    const answer = async () => {
      pending.shift()?.();
      await vi.waitFor(() => undefined);
    };
    installSaveReport(invoke);
    await Promise.resolve();
    expect(sent).toEqual([false]);

    // While the first report travels: busy, idle and busy again within one task, then idle.
    setSaveBusy(true);
    setSaveBusy(false);
    setSaveBusy(true);
    await answer();
    expect(sent).toEqual([false, true]);
    setSaveBusy(false);
    await answer();
    expect(sent).toEqual([false, true, false]);
    await answer();
    expect(pending).toEqual([]);
    expect(sent).toEqual([false, true, false]);
  });
});
