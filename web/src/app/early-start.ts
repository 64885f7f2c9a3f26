// Imported first by the entry module, so that it runs before the rest of the page's code is
// evaluated: on every path that opens a database the core module starts compiling at once.
import { startCoreCompile } from "../core/module-compile";
import { isPublicRoute } from "../lib/start-paths";

if (!isPublicRoute(window.location.pathname)) startCoreCompile();
