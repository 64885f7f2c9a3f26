// Fractions as percentages in the Polish form.

const formats = new Map<string, Intl.NumberFormat>();

function formatFor(signed: boolean, digits: number): Intl.NumberFormat {
  const key = `${signed}:${digits}`;
  let format = formats.get(key);
  if (!format) {
    format = new Intl.NumberFormat("pl-PL", {
      style: "percent",
      minimumFractionDigits: digits,
      maximumFractionDigits: digits,
      signDisplay: signed ? "exceptZero" : "auto",
    });
    formats.set(key, format);
  }
  return format;
}

/** 0.1234 → "+12,34%"; the sign is shown except for zero when `signed`. */
export function formatPercent(
  fraction: number,
  { signed = true, digits = 2 }: { signed?: boolean; digits?: number } = {},
): string {
  return formatFor(signed, digits).format(fraction);
}
