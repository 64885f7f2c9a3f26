// The platform facade's forwarding and cancel handling, and the browser's download and file picker.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  browserPlatform,
  ignoreSaveCancel,
  platform,
  SaveCancelledError,
  setPlatform,
  type PlatformImplementation,
} from "../src/platform";

afterEach(() => setPlatform(browserPlatform));

describe("ignoreSaveCancel", () => {
  it("swallows a cancelled save dialog", async () => {
    await expect(ignoreSaveCancel(Promise.reject(new SaveCancelledError()))).resolves.toBe(
      undefined,
    );
  });

  it.each([
    ["a disk error", new Error("disk full")],
    ["an error merely named like a cancel", Object.assign(new Error("x"), { name: "Cancel" })],
    ["a thrown text", "Save cancelled"],
  ])("passes on %s", async (_, failure) => {
    await expect(ignoreSaveCancel(Promise.reject(failure))).rejects.toBe(failure);
  });

  it("names the cancel as callers expect", () => {
    const error = new SaveCancelledError();
    expect([error.name, error.message, error instanceof Error]).toEqual([
      "SaveCancelledError",
      "Save cancelled",
      true,
    ]);
  });
});

describe("platform", () => {
  it("forwards every call to the implementation installed at the time of the call", async () => {
    const native: PlatformImplementation = {
      saveFile: vi.fn(() => Promise.reject(new SaveCancelledError())),
      readFile: vi.fn(() => Promise.resolve({ name: "a.csv", content: "x" })),
      reloadPage: vi.fn(),
    };
    setPlatform(native);

    await expect(platform.saveFile("b.json", "{}", "application/json")).rejects.toBeInstanceOf(
      SaveCancelledError,
    );
    await expect(platform.readFile(".csv")).resolves.toEqual({ name: "a.csv", content: "x" });
    platform.reloadPage();

    expect(native.saveFile).toHaveBeenCalledWith("b.json", "{}", "application/json");
    expect(native.readFile).toHaveBeenCalledWith(".csv");
    expect(native.reloadPage).toHaveBeenCalledTimes(1);
  });
});

function readBlob(blob: Blob | undefined): Promise<string> {
  return new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as string);
    reader.readAsText(blob ?? new Blob());
  });
}

describe("browser saveFile", () => {
  let created: Blob[];

  beforeEach(() => {
    created = [];
    URL.createObjectURL = vi.fn((blob: Blob) => {
      created.push(blob);
      return "blob:kwintar/1";
    });
    URL.revokeObjectURL = vi.fn();
  });

  it("hands the text over as a one-off download and releases its address", async () => {
    const clicks: { download: string; href: string; attached: boolean }[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (
      this: HTMLAnchorElement,
    ) {
      clicks.push({ download: this.download, href: this.href, attached: this.isConnected });
    });

    await platform.saveFile("transakcje.csv", "data;kwota\n");

    expect(clicks).toEqual([
      { download: "transakcje.csv", href: "blob:kwintar/1", attached: true },
    ]);
    expect(created[0]?.type).toBe("text/csv;charset=utf-8");
    expect(await readBlob(created[0])).toBe("data;kwota\n");
    expect(URL.revokeObjectURL).toHaveBeenCalledWith("blob:kwintar/1");
    expect(document.querySelectorAll("a")).toHaveLength(0);
  });

  it("uses the given type", async () => {
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(() => undefined);
    await platform.saveFile("kopia.json", "{}", "application/json");
    expect(created[0]?.type).toBe("application/json");
  });
});

describe("browser readFile", () => {
  /** Opens the picker and lets `act` play the user's part on the file input it created. */
  async function pick(accept: string | undefined, act: (input: HTMLInputElement) => void) {
    const click = vi.spyOn(HTMLInputElement.prototype, "click").mockImplementation(() => undefined);
    const result = accept === undefined ? platform.readFile() : platform.readFile(accept);
    const input = document.querySelector<HTMLInputElement>('input[type="file"]');
    if (!input || click.mock.contexts[0] !== input) throw new Error("the picker was not opened");
    const opened = { accept: input.accept, type: input.type };
    act(input);
    return { result, opened, input };
  }

  function choose(input: HTMLInputElement, files: File[]) {
    Object.defineProperty(input, "files", { value: files, configurable: true });
    input.dispatchEvent(new Event("change"));
  }

  it("offers CSV and JSON by default and delivers the first chosen file as text", async () => {
    const { result, opened, input } = await pick(undefined, (input) =>
      choose(input, [
        new File(["zażółć;1\n"], "ceny.csv", { type: "text/csv" }),
        new File(["{}"], "b.json"),
      ]),
    );
    expect(opened).toEqual({ accept: ".csv,.json", type: "file" });
    await expect(result).resolves.toEqual({ name: "ceny.csv", content: "zażółć;1\n" });
    expect(input.isConnected).toBe(false);
  });

  it("limits the picker to the given types", async () => {
    const { result, opened } = await pick(".csv", (input) => choose(input, []));
    expect(opened.accept).toBe(".csv");
    await expect(result).resolves.toBeNull();
  });

  it("yields null when the picker is cancelled", async () => {
    const { result, input } = await pick(undefined, (input) =>
      input.dispatchEvent(new Event("cancel")),
    );
    await expect(result).resolves.toBeNull();
    expect(input.isConnected).toBe(false);
  });

  it("fails with the read failure instead of leaving the caller waiting", async () => {
    const failure = new DOMException("unreadable", "NotReadableError");
    vi.spyOn(FileReader.prototype, "readAsText").mockImplementation(function (this: FileReader) {
      Object.defineProperty(this, "error", { value: failure });
      queueMicrotask(() => this.onerror?.(new ProgressEvent("error") as ProgressEvent<FileReader>));
    });
    const { result } = await pick(undefined, (input) => choose(input, [new File(["x"], "x.csv")]));
    await expect(result).rejects.toBe(failure);
  });
});
