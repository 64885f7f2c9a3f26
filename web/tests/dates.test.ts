// Calendar-date helpers: strict parsing, UTC day arithmetic across month, year and leap-day ends.
import { afterEach, describe, expect, it } from "vitest";
import {
  addDays,
  earlierCalendarDate,
  isoDateUtc,
  localDateString,
  parseIsoDate,
} from "../src/lib/db/dates";

describe("parseIsoDate", () => {
  it.each([
    ["2025-01-01", Date.UTC(2025, 0, 1)],
    ["2024-02-29", Date.UTC(2024, 1, 29)],
    ["2000-02-29", Date.UTC(2000, 1, 29)],
    ["1970-01-01", 0],
    ["9999-12-31", Date.UTC(9999, 11, 31)],
    ["0050-06-15", Date.parse("0050-06-15T00:00:00Z")],
  ])("reads %s as its UTC midnight", (text, expected) => {
    expect(parseIsoDate(text)).toBe(expected);
  });

  it.each([
    "",
    "abc",
    "2025-02-29",
    "1900-02-29",
    "2025-04-31",
    "2025-13-01",
    "2025-00-10",
    "2025-01-00",
    "2025-1-01",
    "25-01-01",
    " 2025-01-01",
    "2025-01-01 ",
    "2025-01-01T00:00:00Z",
    "2025/01/01",
    "+02025-01-01",
    "２０２５-01-01",
  ])("gives NaN for %j", (text) => {
    expect(parseIsoDate(text)).toBeNaN();
  });
});

describe("addDays", () => {
  it.each([
    ["2024-02-28", 1, "2024-02-29"],
    ["2024-03-01", -1, "2024-02-29"],
    ["2024-12-31", 1, "2025-01-01"],
    ["2025-03-30", 1, "2025-03-31"],
    ["2025-10-26", 1, "2025-10-27"],
    ["2025-01-01", 0, "2025-01-01"],
    ["2025-01-01", 365, "2026-01-01"],
  ])("%s plus %i days is %s", (date, days, expected) => {
    expect(addDays(date, days)).toBe(expected);
  });

  it.each(["", "2025-02-29", "garbage"])("throws a RangeError for %j", (date) => {
    expect(() => addDays(date, 1)).toThrow(RangeError);
  });
});

describe("isoDateUtc", () => {
  it("gives the UTC day of an instant, not the local one", () => {
    // 00:30 on 2025-03-10 in Warsaw is still 2025-03-09 in UTC.
    expect(isoDateUtc(Date.UTC(2025, 2, 9, 23, 30))).toBe("2025-03-09");
    expect(isoDateUtc(new Date(Date.UTC(2025, 2, 10, 0, 0)))).toBe("2025-03-10");
  });

  it("throws a RangeError for an invalid instant", () => {
    expect(() => isoDateUtc(NaN)).toThrow(RangeError);
  });
});

describe("localDateString and earlierCalendarDate", () => {
  const originalZone = process.env["TZ"];
  afterEach(() => {
    process.env["TZ"] = originalZone;
  });

  it.each([
    // Warsaw, 00:30 on 10 March is still 9 March in UTC.
    ["Europe/Warsaw", "2025-03-09T23:30:00Z", "2025-03-10", "2025-03-09"],
    // Five hours west of UTC, 20:00 on 9 March is already 10 March in UTC.
    ["America/New_York", "2025-03-10T01:00:00Z", "2025-03-09", "2025-03-09"],
    ["UTC", "2025-01-05T12:00:00Z", "2025-01-05", "2025-01-05"],
    // Across a year end, east of UTC.
    ["Asia/Tokyo", "2024-12-31T20:00:00Z", "2025-01-01", "2024-12-31"],
  ])("in %s at %s: local %s, earlier %s", (zone, instant, local, earlier) => {
    process.env["TZ"] = zone;
    const moment = new Date(instant);
    expect(localDateString(moment)).toBe(local);
    expect(earlierCalendarDate(moment)).toBe(earlier);
  });
});
