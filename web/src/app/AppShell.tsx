// The frame around every page: header, main menu, save and backup banners, and the content area.
import {
  Coins,
  LayoutDashboard,
  Lock,
  Scale,
  Settings,
  Wallet,
  type LucideIcon,
} from "lucide-react";
import { useEffect, useState, type ReactNode } from "react";
import { Link, useLocation } from "react-router";
import { dbEvents, getSaveStatus, retrySaveNow, type SaveStatus } from "../lib/db";
import { BackupExportDialog, useBackupReminder } from "../portability/backup-reminder";
import { LockWaitNotice } from "../protection/LockWaitNotice";
import { lockSession, useProtectionStatus } from "../protection/status";
import { useDisplaySettings } from "../lib/settings/display-settings";
import { Button } from "../ui";
import { isDemoMode } from "../lib/demo-mode";
import {
  headerSuffix,
  isActivePath,
  NAV_ITEMS,
  visibleMenuItems,
  type NavIcon,
} from "./navigation";
import { isNativeShell } from "../lib/shell";

const ICONS: Record<NavIcon, LucideIcon> = {
  dashboard: LayoutDashboard,
  wallet: Wallet,
  scales: Scale,
  coins: Coins,
  settings: Settings,
};

const UNBACKED_CHANGES = "(są zmiany od ostatniej kopii zapasowej)";

/** The save status, followed through its change events. */
export function useSaveStatus(): SaveStatus {
  const [status, setStatus] = useState<SaveStatus>(getSaveStatus);
  useEffect(() => {
    const update = () => setStatus(getSaveStatus());
    update();
    dbEvents.addEventListener("save-status-changed", update);
    return () => dbEvents.removeEventListener("save-status-changed", update);
  }, []);
  return status;
}

function HeaderTitle() {
  const { pathname } = useLocation();
  const suffix = headerSuffix(pathname);
  return (
    <h1 data-testid="app-header-title" className="font-heading text-xl font-semibold">
      Kwintar
      {suffix && <span className="font-normal text-muted-foreground"> · {suffix}</span>}
    </h1>
  );
}

function LockButton() {
  const { enabled } = useProtectionStatus();
  if (!enabled) return null;
  return (
    <Button
      variant="outline"
      size="sm"
      data-testid="lock-now-btn"
      aria-label="Zablokuj"
      onClick={() => void lockSession()}
    >
      <Lock aria-hidden="true" />
      <span className="hidden sm:inline">Zablokuj</span>
    </Button>
  );
}

function MainMenu() {
  const { pathname } = useLocation();
  const [settings] = useDisplaySettings();
  const { hasUnbackedChanges } = useBackupReminder();
  const items = visibleMenuItems(NAV_ITEMS, settings);
  const showDot = hasUnbackedChanges && !isDemoMode();
  return (
    <nav
      aria-label="Menu główne"
      data-testid="main-menu"
      className="fixed inset-x-0 bottom-0 z-40 border-t bg-background/95 pb-[env(safe-area-inset-bottom)] backdrop-blur md:static md:z-auto md:border-t-0 md:bg-transparent md:pb-0 md:backdrop-blur-none"
    >
      <ul
        className="grid md:flex md:gap-1"
        style={{ gridTemplateColumns: `repeat(${items.length}, minmax(0, 1fr))` }}
      >
        {items.map((item) => {
          const Icon = ICONS[item.icon];
          const active = isActivePath(item.path, pathname);
          return (
            <li key={item.path}>
              <Link
                to={item.path}
                data-testid={item.testId}
                aria-current={active ? "page" : undefined}
                aria-label={item.shortLabel ? item.label : undefined}
                className={
                  "flex h-14 flex-col items-center justify-center gap-0.5 text-[11px] leading-tight md:h-9 md:flex-row md:gap-2 md:rounded-lg md:px-3 md:text-sm " +
                  (active
                    ? "text-primary md:bg-primary md:text-primary-foreground"
                    : "text-muted-foreground hover:text-foreground md:hover:bg-muted")
                }
              >
                <span className="relative">
                  <Icon className="size-5 md:size-4" aria-hidden="true" />
                  {item.path === "/settings" && showDot && (
                    <span
                      data-testid="nav-settings-backup-dot"
                      className="absolute -top-0.5 -right-1 size-2 rounded-full bg-primary"
                    >
                      <span className="sr-only">{UNBACKED_CHANGES}</span>
                    </span>
                  )}
                </span>
                {item.shortLabel ? (
                  <>
                    <span className="md:hidden">{item.shortLabel}</span>
                    <span className="hidden md:inline">{item.label}</span>
                  </>
                ) : (
                  <span>{item.label}</span>
                )}
              </Link>
            </li>
          );
        })}
      </ul>
    </nav>
  );
}

function SaveStatusBanner({ status }: { status: SaveStatus }) {
  if (status === "failed") {
    return (
      <div
        role="alert"
        data-testid="save-status-banner"
        className="flex flex-wrap items-center gap-2 rounded-lg bg-destructive px-3 py-2 text-sm text-white"
      >
        <span>
          Ostatnie zmiany nie zostały zapisane{" "}
          {isNativeShell() ? "w pliku na tym urządzeniu" : "w przeglądarce"}. Ponawiam próbę — zrób
          eksport kopii, jeśli to się powtarza.
        </span>
        <Button
          variant="secondary"
          size="sm"
          data-testid="save-status-retry"
          onClick={() => retrySaveNow()}
        >
          Spróbuj zapisać teraz
        </Button>
      </div>
    );
  }
  if (status === "disabled") {
    return (
      <div
        role="alert"
        data-testid="save-status-banner"
        className="rounded-lg bg-destructive px-3 py-2 text-sm text-white"
      >
        Ta przeglądarka nie pozwala zapisywać danych — wszystko zniknie po zamknięciu karty. Zrób
        eksport kopii w{" "}
        <Link to="/settings" className="underline">
          Ustawieniach
        </Link>
        .
      </div>
    );
  }
  return null;
}

function BackupReminderBanner() {
  const reminder = useBackupReminder();
  const [exportOpen, setExportOpen] = useState(false);
  if (!reminder.showBar) return null;
  const where = isNativeShell()
    ? "Dane są tylko w pliku na tym urządzeniu — warto trzymać kopię poza nim."
    : "Dane są tylko w tej przeglądarce — warto trzymać kopię poza nią.";
  return (
    <div
      role="status"
      data-testid="backup-reminder-banner"
      className="flex flex-wrap items-center gap-2 rounded-lg bg-muted px-3 py-2 text-sm"
    >
      <span>
        {reminder.daysSinceBackup === null
          ? "Nie masz jeszcze kopii zapasowej."
          : `Ostatnia kopia zapasowa: ${reminder.daysSinceBackup} dni temu.`}{" "}
        {where}
      </span>
      <Button size="sm" data-testid="backup-reminder-export" onClick={() => setExportOpen(true)}>
        Zrób kopię
      </Button>
      <Button
        variant="ghost"
        size="sm"
        data-testid="backup-reminder-snooze"
        onClick={() => reminder.snooze()}
      >
        Przypomnij za 7 dni
      </Button>
      <BackupExportDialog open={exportOpen} onOpenChange={setExportOpen} />
    </div>
  );
}

export function AppShell({ children }: { children?: ReactNode }) {
  const saveStatus = useSaveStatus();
  const demo = isDemoMode();
  const saveProblem = saveStatus === "failed" || saveStatus === "disabled";
  return (
    <div className="mx-auto flex w-full max-w-[72rem] flex-1 flex-col px-3 sm:px-4">
      <header className="flex items-center justify-between gap-2 py-3">
        <HeaderTitle />
        <LockButton />
      </header>
      <MainMenu />
      <div className="flex flex-col gap-2 empty:hidden md:mt-2">
        {!demo && <SaveStatusBanner status={saveStatus} />}
        {!demo && <LockWaitNotice />}
        {!demo && !saveProblem && <BackupReminderBanner />}
      </div>
      <main
        data-testid="app-content"
        className="flex-1 pt-3 pb-[calc(3.5rem+1rem+env(safe-area-inset-bottom))] md:pb-6"
      >
        {children}
      </main>
    </div>
  );
}
