// Fills the fresh demo database with fictitious data.

/** The demo data is not written yet: the demo holds only the default account. */
export function seedDemoData(now: number): Promise<void> {
  void now;
  return Promise.resolve();
}
