// The settings index and the page of each section, with the card that frames a section.
import { ArrowLeft, ChevronRight } from "lucide-react";
import type { ReactNode } from "react";
import { Link } from "react-router";
import { DemoLockedNote } from "../lib/DemoLockedNote";
import { isDemoMode } from "../lib/demo-mode";
import { APP_VERSION } from "../lib/version";
import { useBackupReminder } from "../portability/backup-reminder";
import { BaseCard, mergeClasses } from "../ui";
import {
  AccountsSection,
  AppearanceSection,
  DataPortabilitySection,
  FeedbackForm,
  FxSourceSection,
  MaintenanceSection,
  PriceSourcesSection,
  SecuritySection,
  StorageInfo,
  SubPortfoliosSection,
} from "./section-parts";
import { SETTINGS_SECTIONS } from "./sections";

const UNBACKED_CHANGES = "(są zmiany od ostatniej kopii zapasowej)";

export function SettingsSectionCard({
  title,
  tight = false,
  children,
}: {
  title?: string;
  tight?: boolean;
  children?: ReactNode;
}) {
  return (
    <BaseCard
      title={title ?? null}
      headerClassName={tight ? "mb-1 sm:mb-2" : ""}
      data-testid="settings-section-card"
    >
      {children}
    </BaseCard>
  );
}

export function SettingsPage() {
  const { hasUnbackedChanges } = useBackupReminder();
  return (
    <section className="flex flex-col gap-4">
      <div>
        <h2 className="font-heading text-2xl font-semibold">Ustawienia</h2>
        <p className="text-muted-foreground">Zarządzaj kontami i konfiguracją aplikacji</p>
      </div>
      <ul className="flex flex-col gap-2">
        {SETTINGS_SECTIONS.map((section) => (
          <li key={section.slug}>
            <Link
              to={`/settings/${section.slug}`}
              data-testid={`settings-group-${section.slug}`}
              className="flex items-center gap-3 rounded-xl border bg-card p-4 text-card-foreground shadow-sm transition-colors hover:bg-muted"
            >
              <span className="flex flex-1 flex-col">
                <span className="flex items-center gap-2">
                  <h3 className="font-semibold">{section.title}</h3>
                  {section.slug === "dane" && hasUnbackedChanges && (
                    <span
                      data-testid="settings-group-backup-dot"
                      className="size-2 rounded-full bg-primary"
                    >
                      <span className="sr-only">{UNBACKED_CHANGES}</span>
                    </span>
                  )}
                </span>
                <span className="text-sm text-muted-foreground">{section.description}</span>
              </span>
              <ChevronRight className="size-5 text-muted-foreground" aria-hidden="true" />
            </Link>
          </li>
        ))}
      </ul>
    </section>
  );
}

const LINK_CLASS = "underline decoration-primary underline-offset-4";

// Plain links to absolute paths: the public pages live outside the router, also in the demo.
function AboutCard() {
  return (
    <div className="flex flex-col gap-3">
      <p className="flex flex-wrap gap-x-4 gap-y-1">
        <a
          href="/pomoc"
          target="_blank"
          rel="noopener noreferrer"
          data-testid="settings-link-manual"
          className={LINK_CLASS}
        >
          Pomoc
        </a>
        <a
          href="/zrodla"
          target="_blank"
          rel="noopener noreferrer"
          data-testid="settings-link-sources"
          className={LINK_CLASS}
        >
          Źródła danych
        </a>
        <a
          href="/prywatnosc"
          target="_blank"
          rel="noopener noreferrer"
          data-testid="settings-link-privacy"
          className={LINK_CLASS}
        >
          Polityka prywatności
        </a>
      </p>
      <p data-testid="app-version" className="text-sm text-muted-foreground">
        Wersja v{APP_VERSION}
      </p>
    </div>
  );
}

function sectionCards(slug: string, demo: boolean): ReactNode {
  switch (slug) {
    case "konta":
      return (
        <>
          <SettingsSectionCard title="Twoje Konta">
            <AccountsSection />
          </SettingsSectionCard>
          <SettingsSectionCard title="Sub-portfele">
            <SubPortfoliosSection />
          </SettingsSectionCard>
        </>
      );
    case "ceny":
      return (
        <>
          <SettingsSectionCard>
            <PriceSourcesSection />
          </SettingsSectionCard>
          <SettingsSectionCard>
            <FxSourceSection />
          </SettingsSectionCard>
        </>
      );
    case "dane":
      return (
        <>
          <SettingsSectionCard title="Bezpieczeństwo" tight>
            {demo ? <DemoLockedNote /> : <SecuritySection />}
          </SettingsSectionCard>
          <SettingsSectionCard title="Gdzie są Twoje dane">
            <StorageInfo />
            {demo ? <DemoLockedNote /> : <DataPortabilitySection />}
          </SettingsSectionCard>
        </>
      );
    case "wyglad":
      return (
        <SettingsSectionCard>
          <AppearanceSection />
        </SettingsSectionCard>
      );
    case "konserwacja":
      return (
        <SettingsSectionCard>
          <MaintenanceSection />
        </SettingsSectionCard>
      );
    case "o-kwintaru":
      return (
        <>
          <SettingsSectionCard>
            <AboutCard />
          </SettingsSectionCard>
          <SettingsSectionCard title="Opinia">
            {demo ? <DemoLockedNote /> : <FeedbackForm />}
          </SettingsSectionCard>
        </>
      );
    default:
      return null;
  }
}

export function SettingsSectionPage({ slug }: { slug: string }) {
  const section = SETTINGS_SECTIONS.find((entry) => entry.slug === slug);
  return (
    <section className="flex flex-col gap-4" data-testid={`settings-section-${slug}`}>
      <Link
        to="/settings"
        data-testid="settings-back-link"
        aria-label="Wróć do listy ustawień"
        className={mergeClasses(
          "inline-flex w-fit items-center gap-1 text-sm text-muted-foreground hover:text-foreground",
        )}
      >
        <ArrowLeft className="size-4" aria-hidden="true" />
        Ustawienia
      </Link>
      <h2 className="font-heading text-2xl font-semibold">{section?.title}</h2>
      {sectionCards(slug, isDemoMode())}
    </section>
  );
}
