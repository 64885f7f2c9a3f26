// The hosts the page may contact, from the product configuration: the product's own, or the
// reserved ".test" names that the end-to-end build uses and its tests route to a loopback fake.
import config from "../../../config/kwintar.json";

declare const __KWINTAR_TEST_HOSTS__: boolean | undefined;

export interface NetworkHosts {
  appServer: string;
  nbpApi: string;
  sheetsDocumentHost: string;
  sheetsUserContentDomain: string;
}

/** Whether this build contacts the ".test" stand-ins (the end-to-end build). */
export const usesTestHosts = typeof __KWINTAR_TEST_HOSTS__ === "boolean" && __KWINTAR_TEST_HOSTS__;

export const HOSTS: Readonly<NetworkHosts> = Object.freeze(
  usesTestHosts ? config.testHosts : config.hosts,
);

export const APP_SERVER_ORIGIN = `https://${HOSTS.appServer}`;
export const NBP_API_ORIGIN = `https://${HOSTS.nbpApi}`;

/**
 * A configured outside address, or null when none is configured: only an https address counts,
 * so an empty or malformed value hides the link instead of shipping a broken one.
 */
export function configuredAddress(value: unknown): string | null {
  if (typeof value !== "string" || value.trim() === "") return null;
  try {
    const url = new URL(value.trim());
    return url.protocol === "https:" ? url.href : null;
  } catch {
    return null;
  }
}

const { templates } = config;

/** The copy page of the maker's price-sheet template, when the product configures one. */
export const PRICE_SHEET_TEMPLATE_COPY_URL = configuredAddress(templates.priceSheetCopyUrl);
/** The copy page of the maker's history-wizard template, when the product configures one. */
export const HISTORY_WIZARD_COPY_URL = configuredAddress(templates.historyWizardCopyUrl);
