// The note that stands in for a section the demo does not offer.
export function DemoLockedNote() {
  return (
    <p data-testid="demo-locked-note" className="text-sm text-muted-foreground">
      Niedostępne w demo.
    </p>
  );
}
