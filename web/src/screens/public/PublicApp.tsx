// The public pages (privacy, data sources, help): static texts shown without any database,
// tab lock or storage, worded for the native shell or the browser.
import { useState, type ReactNode } from "react";
import { BrowserRouter, Link, Navigate, Route, Routes, useLocation } from "react-router";
import config from "../../../../config/kwintar.json";
import { isNativeShell } from "../../lib/shell";
import { NETWORK_DESTINATIONS } from "../../network/destinations";
import { HOSTS } from "../../lib/hosts";
import { ignoreSaveCancel } from "../../platform";
import { BaseCard, Button, mergeClasses } from "../../ui";

export const PRIVACY_POLICY_DATE = "15 listopada 2026";

const NAV = [
  { path: "/prywatnosc", label: "Prywatność", testId: "public-nav-privacy" },
  { path: "/zrodla", label: "Źródła danych", testId: "public-nav-sources" },
  { path: "/pomoc", label: "Pomoc", testId: "public-nav-manual" },
] as const;

export interface HelpSection {
  id: string;
  title: string;
  body: string;
}

const BACKUP_TAIL =
  " — regularnie rób kopię w Ustawienia → Kopie i bezpieczeństwo → Gdzie są Twoje dane („Pobierz kopię zapasową”, plik JSON, opcjonalnie zaszyfrowany hasłem). Kopię przywrócisz w tym samym miejscu, wczytując plik JSON. Zaszyfrowaną kopię otworzysz też bez Kwintara: narzędzie do odszyfrowania (jeden plik HTML, działa bez internetu) pobierzesz niżej albo w tym samym miejscu ustawień. Zapisz je obok kopii.";

export function helpSections(nativeShell: boolean): HelpSection[] {
  return [
    {
      id: "accounts",
      title: "Konta",
      body: "Konto to miejsce, gdzie trzymasz inwestycje: rachunek maklerski, IKE, IKZE, OKI albo zwykłe konto. Dodasz je w Ustawienia → Konta i portfele → Twoje Konta → „Dodaj konto”. Przy pierwszym uruchomieniu Kwintar tworzy konto „Ogólne”. Konta możesz grupować w sub-portfele (Ustawienia → Konta i portfele → Sub-portfele).",
    },
    {
      id: "assets",
      title: "Aktywa",
      body: "Akcje, ETF-y, obligacje i inne instrumenty dodasz w zakładce Portfel przyciskiem „Dodaj aktywa”, a wpłaty i wypłaty gotówki — przyciskami „Wpłać” / „Wypłać”. Kolejne zakupy, sprzedaże i dywidendy wpiszesz w zakładce Portfel, w oknie edycji danego aktywa.",
    },
    {
      id: "cash",
      title: "Gotówka w portfelach",
      body: "Każde konto ma swoją gotówkę. W sub-portfelu liczy się ona tak: wpłaty i wypłaty należą do portfela konta, chyba że przy wpłacie wybrałeś inny portfel. Zakupy, sprzedaże i dywidendy należą do portfela kupionego papieru. Dlatego gdy kupujesz do portfela A za pieniądze wpłacone na konto z portfela B, A pokaże ujemną gotówkę (wydał więcej, niż do niego wpłynęło), a B dodatnią — razem się bilansują. Żeby tego uniknąć, przy wpłacie wybierz portfel, do którego kupujesz. Listę gotówki na wszystkich kontach znajdziesz w Portfel → Pozycje (kliknij kwotę gotówki). Link „Operacje gotówkowe” pokazuje każdą wpłatę, wypłatę, zakup, sprzedaż i dywidendę z saldem konta po niej; tam poprawisz lub usuniesz wpłatę albo wypłatę (dopłatę zmienia się przez jej zakup).",
    },
    {
      id: "sort-filter",
      title: "Sortowanie i filtry pozycji",
      body: "W Portfel → Pozycje możesz posortować pozycje według wartości, zysku w zł lub w %, nazwy albo typu. Pozycje bez ceny lub kursu są zawsze na końcu. Przycisk „Filtry” pokazuje typy aktywów z liczbą pozycji (możesz wybrać kilka) i, gdy któraś pozycja ma ostrzeżenie, filtr „⚠”. Przy aktywnym filtrze widzisz, ile pozycji jest pokazanych i ile są warte; podsumowanie i gotówka zawsze dotyczą całości. Wybór zapamiętuje to urządzenie — nie trafia do kopii zapasowej.",
    },
    {
      id: "structure",
      title: "Struktura portfela",
      body: "Portfel → Struktura (albo link „Zobacz strukturę portfela” na Dashboardzie) pokazuje podział majątku według wybranego wymiaru, dla całości lub jednego sub-portfela. „Typ aktywów” i „Waluta notowania” wynikają z samych instrumentów i obejmują gotówkę (waluta notowania odejmuje też długi). „Waluta ekspozycji”, „Klasa aktywów”, „Region”, „Typ rynku” i „Temat” to Twoje ustawienia — przypiszesz je w oknie edycji pozycji (ołówek w Portfel → Pozycje) albo skopiujesz z katalogu arkusza przy dodawaniu instrumentu.",
    },
    {
      id: "prices",
      title: "Ceny",
      body: "Kursy walut Kwintar pobiera z NBP, a wartość obligacji skarbowych liczy sam. Ceny pozostałych instrumentów dają Twoje źródła w Ustawienia → Źródła cen → „Dodaj źródło” — najprościej skopiować szablon arkusza Google i wkleić link do swojej kopii.",
    },
    {
      id: "benchmark",
      title: "Benchmark",
      body: "Żeby porównać wyniki z benchmarkiem (np. MSCI World), Kwintar potrzebuje jego cen. W swojej kopii szablonu arkusza, w zakładce grupy, wpisz „tak” w kolumnie Aktywna przy grupie BENCHMARKI (5 wierszy: IWDA.AS, SSAC.AS, CSPX.AS, SPOL.L, ETFBW20TR.WA). Wtedy Kwintar zapisuje kurs wybranego benchmarku dzień po dniu, także gdy nie masz go w portfelu — razem z cenami Twoich pozycji wycenianych z arkusza. Ceny z przeszłości dodasz z historii cen (niżej). Gdy historia zaczyna się później niż wybrany okres, porównanie liczy się od pierwszej dostępnej ceny.",
    },
    {
      id: "price-history",
      title: "Historia cen",
      body: "Ceny z przeszłości (dla zwrotów i benchmarku) przygotujesz w „Kreatorze historii” — link znajdziesz w Ustawienia → Źródła cen → „Importuj historię z CSV”, a instrukcję w samym kreatorze. Gotowy plik CSV importujesz tym samym przyciskiem.",
    },
    {
      id: "rebalancing",
      title: "Rebalansowanie",
      body: "W zakładce Rebalansowanie ustal cele strategii (docelowe udziały instrumentów) i zaznacz, na których kontach można je kupić. Sesja rebalansowania podpowie, co kupić za dopłatę: najpierw na OKI, potem na IKE/IKZE, na końcu na kontach zwykłych.",
    },
    {
      id: "appearance",
      title: "Wygląd",
      body: "W Ustawienia → Wygląd wybierzesz motyw: System (jak w systemie urządzenia, domyślnie), Jasny albo Ciemny. Ukryjesz tam też rzadko używane pozycje menu (Rebalansowanie, Dywidendy) i część pól wiersza w Portfelu (plakietki klasyfikacji, ilość i cenę, źródło ceny, zysk/stratę). Domyślnie widać wszystko. Ostrzeżenia (nieaktualna cena, brak ceny lub kursu, ujemna ilość) zostają zawsze. Ukryta strona dalej otwiera się z linków, np. z Pomocy. Wybór dotyczy tego urządzenia i nie trafia do kopii zapasowej.",
    },
    {
      id: "backup",
      title: "Kopia zapasowa",
      body:
        (nativeShell
          ? "Dane są tylko w pliku w folderze aplikacji na tym urządzeniu"
          : "Dane są tylko w tej przeglądarce") + BACKUP_TAIL,
    },
  ];
}

function Section({
  title,
  children,
  ...rest
}: {
  title: string;
  children: ReactNode;
  id?: string;
  "data-testid"?: string;
}) {
  return (
    <section {...rest} className="space-y-2">
      <h2 className="text-base font-semibold">{title}</h2>
      {children}
    </section>
  );
}

function MailLink() {
  return (
    <a href={`mailto:${config.maker.email}`} className="underline">
      {config.maker.email}
    </a>
  );
}

function PrivacyPage() {
  const shell = isNativeShell();
  return (
    <BaseCard
      title="Polityka prywatności"
      data-testid="privacy-page"
      contentClassName="space-y-6 text-sm"
    >
      <Section title="Kto stoi za Kwintarem">
        <p>
          Kwintar tworzy{" "}
          <a
            href={config.maker.profileUrl}
            target="_blank"
            rel="noopener noreferrer"
            className="underline"
          >
            {config.maker.name}
          </a>
          . Kontakt: <MailLink />.
        </p>
      </Section>
      <Section title="Co zostaje na urządzeniu">
        <p data-testid="privacy-on-device">
          Wszystkie Twoje dane finansowe — konta, aktywa, transakcje, ceny, ustawienia — są zapisane
          tylko {shell ? "w pliku w folderze aplikacji" : "w tej przeglądarce"}, na tym urządzeniu.
          Kwintar nie ma serwera z Twoimi danymi, nie wymaga konta i nie używa ciasteczek. Żadne
          kwoty ani identyfikator użytkownika nie opuszczają urządzenia.
        </p>
      </Section>
      <Section title="Dokąd łączy się aplikacja">
        <ul data-testid="privacy-destinations" className="space-y-2">
          {NETWORK_DESTINATIONS.map((destination) => (
            <li
              key={destination.id}
              data-testid={`privacy-destination-${destination.id}`}
              className="rounded-lg border p-3"
            >
              <div className="font-medium">{destination.recipient}</div>
              {destination.hosts.length > 0 && (
                <div className="text-muted-foreground">{destination.hosts.join(", ")}</div>
              )}
              <p>Co jest wysyłane: {destination.sends}</p>
              <p>Kiedy: {destination.when}</p>
            </li>
          ))}
        </ul>
      </Section>
      <Section title="Adres IP" data-testid="privacy-ip">
        <p>
          Jak przy każdym połączeniu w internecie, serwer odbiorcy na chwilę widzi adres IP Twojego
          urządzenia. Cloudflare (serwer aplikacji) i Google (formularz) widzą go jako dostawcy
          usług. Widzi go też Twoje własne źródło cen — serwer, który sam wskazałeś — oraz NBP, gdy
          kursy walut pobierasz bezpośrednio z NBP (domyślnie). Jeśli wybierzesz kursy przez serwer
          Kwintara, NBP nie widzi Twojego IP; widzi je wtedy Cloudflare razem z zapytaniem o kurs.
          Kwintar nie zapisuje adresów IP i nie łączy ich z wysyłanymi danymi.
        </p>
      </Section>
      <Section title="Opinie">
        <p>
          Opinia wysłana do autora zawiera dokładnie ten tekst, który napiszesz — nie wpisuj w niej
          danych, których nie chcesz przekazać. Możesz poprosić o jej usunięcie, pisząc na{" "}
          <MailLink />.
        </p>
      </Section>
      <Section title="Jak to sprawdzić">
        <p>
          Każde zapytanie wysłane przez aplikację zobaczysz w Ustawienia → Konserwacja → Log
          zapytań: adres, odbiorcę i cel.
        </p>
        <p data-testid="privacy-csp">
          Listy powyżej pilnuje sama przeglądarka: serwer aplikacji wysyła nagłówek
          Content-Security-Policy, który pozwala łączyć się tylko z wymienionymi adresami — każde
          inne połączenie przeglądarka zablokuje. Możesz to sprawdzić: w narzędziach deweloperskich
          przeglądarki (F12) otwórz kartę Sieć, odśwież stronę, wybierz pierwsze żądanie i w
          nagłówkach odpowiedzi znajdź content-security-policy (lista adresów jest przy
          connect-src).
        </p>
      </Section>
      <p className="text-muted-foreground">Ostatnia aktualizacja: {PRIVACY_POLICY_DATE}.</p>
    </BaseCard>
  );
}

function SourcesPage() {
  return (
    <BaseCard title="Źródła danych" data-testid="sources-page" contentClassName="space-y-6 text-sm">
      <Section title="Kursy walut — NBP">
        <p>
          Kursy średnie z tabeli A Narodowego Banku Polskiego ({HOSTS.nbpApi}). Kwintar używa ich do
          przeliczania wartości i transakcji w walutach obcych na złote.
        </p>
        <p data-testid="sources-nbp-routes">
          Domyślnie aplikacja pobiera kursy bezpośrednio z NBP. Możesz też wybrać pobieranie przez
          serwer Kwintara — wtedy NBP nie widzi Twojego adresu IP. Zmienisz to w Ustawienia → Źródła
          cen → Kursy walut (NBP).
        </p>
      </Section>
      <Section title="Obligacje skarbowe — Ministerstwo Finansów i GUS">
        <p>
          Oprocentowanie obligacji EDO, COI, TOS, ROS i ROD (Ministerstwo Finansów) oraz wskaźnik
          inflacji CPI (GUS) są zapisane w samej aplikacji — Kwintar nie pobiera ich z internetu.
          Codziennie automatycznie sprawdzamy, czy pojawiły się nowe wartości, i dołączamy je do
          aplikacji.
        </p>
      </Section>
      <Section title="Ceny instrumentów — Twoje własne źródło">
        <p>
          Ceny akcji, ETF-ów i innych instrumentów pochodzą ze źródła, które sam wskazujesz w
          Ustawienia → Źródła cen — zwykle Twojej kopii szablonu arkusza Google, w której ceny liczy
          funkcja GOOGLEFINANCE. Kwintar czyta ten arkusz tylko dla Ciebie, bezpośrednio z Twojej
          przeglądarki.
        </p>
      </Section>
      <p>
        Co dokładnie jest wysyłane przy pobieraniu danych — zobacz{" "}
        <Link to="/prywatnosc" data-testid="sources-privacy-link" className="underline">
          Politykę prywatności
        </Link>
        .
      </p>
    </BaseCard>
  );
}

function DecryptToolButton() {
  const [failed, setFailed] = useState(false);
  const download = async () => {
    setFailed(false);
    try {
      const { saveDecryptTool } = await import("../../protection/decrypt-tool-html");
      await ignoreSaveCancel(saveDecryptTool());
    } catch (error) {
      console.error("[PUBLIC] Failed to save the decryption tool:", error);
      setFailed(true);
    }
  };
  return (
    <div className="space-y-2">
      <Button
        variant="outline"
        size="sm"
        data-testid="manual-download-decrypt-tool"
        onClick={() => void download()}
      >
        Pobierz narzędzie do odszyfrowania
      </Button>
      {failed && (
        <p data-testid="file-save-error" role="alert" className="text-destructive">
          Nie udało się zapisać pliku. Spróbuj ponownie.
        </p>
      )}
    </div>
  );
}

function ManualPage() {
  return (
    <BaseCard title="Pomoc" data-testid="manual-page" contentClassName="space-y-6 text-sm">
      {helpSections(isNativeShell()).map((section) => (
        <Section
          key={section.id}
          id={section.id}
          data-testid={`manual-section-${section.id}`}
          title={section.title}
        >
          <p>{section.body}</p>
          {section.id === "backup" && <DecryptToolButton />}
        </Section>
      ))}
    </BaseCard>
  );
}

function PublicNav() {
  const { pathname } = useLocation();
  const current = pathname.replace(/\/$/, "");
  return (
    <nav className="flex flex-wrap gap-4 text-sm">
      {NAV.map((entry) => (
        <Link
          key={entry.path}
          to={entry.path}
          data-testid={entry.testId}
          className={mergeClasses(
            entry.path === current
              ? "font-semibold text-foreground"
              : "text-muted-foreground underline",
          )}
        >
          {entry.label}
        </Link>
      ))}
    </nav>
  );
}

function PublicLayout({ children }: { children: ReactNode }) {
  return (
    <div className="min-h-dvh bg-background text-left text-foreground pt-[max(1rem,env(safe-area-inset-top))] pr-[max(1rem,env(safe-area-inset-right))] pb-[max(1.5rem,env(safe-area-inset-bottom))] pl-[max(1rem,env(safe-area-inset-left))]">
      <main data-testid="public-app" className="mx-auto flex max-w-[48rem] flex-col gap-4">
        <header className="flex flex-wrap items-center justify-between gap-2">
          <span className="text-3xl font-bold">Kwintar</span>
          <a href="/" data-testid="public-open-app" className="text-sm underline">
            Otwórz aplikację
          </a>
        </header>
        <PublicNav />
        {children}
      </main>
    </div>
  );
}

export function PublicApp() {
  return (
    <BrowserRouter>
      <PublicLayout>
        <Routes>
          <Route path="/prywatnosc" element={<PrivacyPage />} />
          <Route path="/zrodla" element={<SourcesPage />} />
          <Route path="/pomoc" element={<ManualPage />} />
          <Route path="*" element={<Navigate to="/pomoc" replace />} />
        </Routes>
      </PublicLayout>
    </BrowserRouter>
  );
}
