// The notice of a page that waits while another page of the origin owns the database.
export function TabLockedScreen() {
  return (
    <div data-testid="tab-locked-screen" className="tab-locked-screen">
      <p>Kwintar jest otwarty w innej karcie. Zamknij ją — ta karta uruchomi się automatycznie.</p>
    </div>
  );
}
