// The schema validator as the page must use it: compiled without eval, which the page's policy refuses.
import { z } from "zod";

// Zod builds fast object parsers with `new Function` unless told not to; this runs before any
// schema does because every module takes `z` from here (a lint rule forbids importing "zod" directly).
z.config({ jitless: true });

export { z };
