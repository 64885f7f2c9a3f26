// The application's version text: the release number and the source revision of the build.

declare const __KWINTAR_REVISION__: string | undefined;

export const APP_VERSION_NUMBER = "0.325.1844";

// Vite defines the revision at build time; tests run the source without it.
const revision = typeof __KWINTAR_REVISION__ === "string" ? __KWINTAR_REVISION__ : "dev";

export const APP_VERSION = `${APP_VERSION_NUMBER}+${revision}`;
