// A page whose screen is not built yet: its title only.

export function PlaceholderPage({ title, testId }: { title: string; testId: string }) {
  return (
    <section data-testid={testId}>
      <h2 className="font-heading text-2xl font-semibold">{title}</h2>
    </section>
  );
}
