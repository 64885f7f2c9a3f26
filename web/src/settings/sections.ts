// The settings sections: slug, title and description, in the order of the index and the routes.

export interface SettingsSection {
  slug: string;
  title: string;
  description: string;
}

export const SETTINGS_SECTIONS: readonly SettingsSection[] = Object.freeze([
  { slug: "konta", title: "Konta i portfele", description: "Twoje konta i sub-portfele" },
  { slug: "ceny", title: "Źródła cen", description: "Skąd Kwintar bierze ceny instrumentów" },
  {
    slug: "dane",
    title: "Kopie i bezpieczeństwo",
    description: "Hasło, miejsce przechowywania, kopia zapasowa i import",
  },
  { slug: "wyglad", title: "Wygląd", description: "Motyw, co widać w menu i w Portfelu" },
  {
    slug: "konserwacja",
    title: "Konserwacja",
    description: "Czyszczenie bazy, log zapytań, diagnostyka",
  },
  {
    slug: "o-kwintaru",
    title: "O Kwintaru",
    description: "Pomoc, źródła danych, prywatność, opinia, wersja",
  },
]);

export type SettingsSlug = (typeof SETTINGS_SECTIONS)[number]["slug"];
