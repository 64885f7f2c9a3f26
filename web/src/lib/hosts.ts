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
