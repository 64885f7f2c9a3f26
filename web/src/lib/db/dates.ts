// Calendar dates as "YYYY-MM-DD" text and their UTC instants; the core follows the same rules.

export const DAY_MS = 86_400_000;

const ISO_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

/** The UTC calendar date of an instant; an invalid instant throws the platform's RangeError. */
export function isoDateUtc(instant: number | Date): string {
  return new Date(instant).toISOString().slice(0, 10);
}

/**
 * Epoch milliseconds of the UTC midnight that starts the given day, or NaN when the text is not
 * exactly a four-digit year, month and day naming a real calendar day. Stricter than Date.parse,
 * which accepts days such as "2025-02-30".
 */
export function parseIsoDate(text: string): number {
  const match = ISO_DATE.exec(text);
  if (!match) return NaN;
  const year = Number(match[1]);
  const month = Number(match[2]);
  const day = Number(match[3]);
  if (month < 1 || month > 12 || day < 1) return NaN;
  const instant = new Date(0);
  // setUTCFullYear, unlike Date.UTC, keeps years 0 to 99 as they are.
  instant.setUTCFullYear(year, month - 1, day);
  // A day past the end of the month rolls over into the next one.
  if (instant.getUTCDate() !== day) return NaN;
  return instant.getTime();
}

/** The calendar date `days` days after (or before, when negative) the given one. */
export function addDays(date: string, days: number): string {
  return isoDateUtc(parseIsoDate(date) + days * DAY_MS);
}

function pad2(value: number): string {
  return String(value).padStart(2, "0");
}

/** The local calendar date of a moment (default now). */
export function localDateString(date: Date = new Date()): string {
  return `${date.getFullYear()}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())}`;
}

/**
 * The earlier of the local and the UTC calendar date of a moment (default now): the last day that
 * has begun everywhere between the local zone and UTC. A day counts as complete only when it is
 * earlier than this one.
 */
export function earlierCalendarDate(date: Date = new Date()): string {
  const local = localDateString(date);
  const utc = isoDateUtc(date);
  // Equal-length "YYYY-MM-DD" texts compare as their dates do.
  return local < utc ? local : utc;
}
