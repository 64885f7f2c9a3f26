// Calendar dates as the screens show them, in the Polish numeric form.

const DATE_PL = new Intl.DateTimeFormat("pl-PL", {
  day: "2-digit",
  month: "2-digit",
  year: "numeric",
});

/** "2025-03-07" → "07.03.2025": the calendar date at local midnight; other text is shown as it is. */
export function formatDatePl(date: string): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date);
  if (!match) return date;
  const local = new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]));
  return Number.isNaN(local.getTime()) ? date : DATE_PL.format(local);
}
