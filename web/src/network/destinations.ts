// Every place on the network the application may contact, as the privacy page lists it, and the
// allow-list of hosts the user's own price sources may be read from.
import { getQueryDb } from "../lib/db";
import { HOSTS } from "../lib/hosts";

export interface NetworkDestination {
  id: string;
  recipient: string;
  hosts: readonly string[];
  sends: string;
  when: string;
}

export const NETWORK_DESTINATIONS: readonly NetworkDestination[] = Object.freeze([
  {
    id: "app-host",
    recipient: "Cloudflare (serwer aplikacji)",
    hosts: [HOSTS.appServer],
    sends:
      "Zwykłe żądanie pobrania plików aplikacji. Gdy wybierzesz kursy przez serwer Kwintara — także adres zapytania do NBP (kod waluty i data), który serwer przekazuje dalej. Aplikacja instalowana pobiera stąd też publiczny plik z oprocentowaniem obligacji skarbowych i inflacją — bez Twoich danych.",
    when: "Przy otwarciu aplikacji; przy każdym pobraniu kursu NBP tylko wtedy, gdy wybierzesz kursy przez serwer Kwintara; w aplikacji instalowanej raz na dobę sprawdzenie, czy są nowsze dane obligacji.",
  },
  {
    id: "nbp",
    recipient: "NBP (Narodowy Bank Polski)",
    hosts: [HOSTS.nbpApi],
    sends:
      "Kod waluty i datę lub zakres dat kursu. Domyślnie zapytanie idzie prosto z Twojej przeglądarki do NBP, więc NBP widzi Twój adres IP. Jeśli w Ustawieniach (Źródła cen → Kursy walut) wybierzesz serwer Kwintara, zapytanie idzie przez serwer aplikacji i NBP nie widzi Twojego IP.",
    when: "Gdy potrzebny jest kurs waluty (wycena, nowa transakcja, historia kursów).",
  },
  {
    id: "own-source",
    recipient: "Twoja kopia arkusza Google (własne źródło cen)",
    hosts: [HOSTS.sheetsDocumentHost, `*.${HOSTS.sheetsUserContentDomain}`],
    sends: `Zapytanie o opublikowany arkusz pod adresem, który sam wpisałeś — bez Twoich danych finansowych. Google przekierowuje je na swój serwer plików (${HOSTS.sheetsUserContentDomain}), z którego pobierany jest arkusz.`,
    when: "Przy odświeżaniu cen, pobieraniu historii notowań, teście źródła i wczytywaniu katalogu instrumentów.",
  },
  {
    id: "author-form",
    recipient: "Formularz Google autora",
    hosts: [HOSTS.sheetsDocumentHost],
    sends:
      "Sygnał używania: informacja o rozpoczęciu korzystania i wersja aplikacji; co 3–4 miesiące numer pytania oraz ocena i komentarz, jeśli je dodasz. Opinia: tekst, który sam napiszesz.",
    when: "Po kliknięciu „Zgadzam się”, przy okresowym pytaniu i gdy wyślesz opinię w Ustawieniach.",
  },
]);

/** Whether an own price source may be read from the host (a bare host name, no port). */
export function isAllowedSourceHost(
  host: string,
  { allowTestHosts }: { allowTestHosts: boolean },
): boolean {
  return getQueryDb().allowedSourceHost(host, HOSTS.sheetsDocumentHost, allowTestHosts);
}
