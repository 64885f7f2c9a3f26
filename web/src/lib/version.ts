// The application's version text: the release number and the source revision of the build.

import config from "../../../config/kwintar.json";

declare const __KWINTAR_REVISION__: string | undefined;

// One source for the version: the product configuration, read when the page is built.
export const APP_VERSION_NUMBER: string = config.version;

// Vite defines the revision at build time; tests run the source without it.
const revision = typeof __KWINTAR_REVISION__ === "string" ? __KWINTAR_REVISION__ : "dev";

export const APP_VERSION = `${APP_VERSION_NUMBER}+${revision}`;
