// One loopback server standing in for every host the page may contact: the NBP API, the
// application server (bond data and the proxy path), the spreadsheet document host (two published
// sheets, one with two years of daily closes) and its form endpoint. Switches make chosen requests
// answer 404 or 500, hang past the page's time-out or have their connection refused. The
// browser's requests reach it through request routing.
import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo, Socket } from "node:net";
import { loadProductConfig } from "./csp";

export type FaultMode = "404" | "500" | "hang" | "refuse";

/** Requests whose host and path (as sent, with the query) contain `match` get the fault. */
export interface Fault {
  match: string;
  mode: FaultMode;
}

export interface SeenRequest {
  host: string;
  path: string;
  /** The NBP address the proxy path carried, when it came through "/api/proxy". */
  proxiedTarget?: string;
}

export interface FakeNetwork {
  url: string;
  close(): Promise<void>;
}

/** The header the request router sets to the host the page asked for. */
export const TARGET_HOST_HEADER = "x-kwintar-target-host";

const config = loadProductConfig();
const hostsOf = (role: string) =>
  [config.hosts[role], config.testHosts[role]].filter((host): host is string => Boolean(host));
const NBP_HOSTS = hostsOf("nbpApi");
const APP_HOSTS = hostsOf("appServer");
const DOCUMENT_HOSTS = hostsOf("sheetsDocumentHost");

// An old but valid bond-data file: answered, never newer than the built-in copy.
const BOND_DATA = JSON.stringify({
  asOf: "2020-01-01",
  inflation: { "2019-12": "2.60" },
  series: {},
});

// Mid rates of the fake tables; any other code gets 1.2345.
const MIDS: Record<string, number> = { USD: 3.9631, EUR: 4.3012, CHF: 4.5123, GBP: 5.0456 };

function send(response: ServerResponse, status: number, body: string, type = "application/json") {
  response.writeHead(status, {
    "Content-Type": type,
    "Access-Control-Allow-Origin": "*",
    "Cache-Control": "no-store",
  });
  response.end(body);
}

function isWeekend(date: string): boolean {
  const day = new Date(`${date}T00:00:00Z`).getUTCDay();
  return day === 0 || day === 6;
}

function datesBetween(from: string, to: string): string[] {
  const out: string[] = [];
  for (
    let t = Date.parse(`${from}T00:00:00Z`);
    t <= Date.parse(`${to}T00:00:00Z`);
    t += 86_400_000
  ) {
    out.push(new Date(t).toISOString().slice(0, 10));
  }
  return out;
}

/** The key of the published sheet the fake document host holds. */
export const FAKE_SHEET_KEY = "2PACX-e2e-arkusz";

// Its tabs by gid ("" is the first tab, the index): prices of two tickers, one row loading.
const SHEET_TABS: Record<string, string> = {
  "": "#kwintar:spis:v1,,\r\nRola,gid,Opis\r\nceny,11,Ceny bieżące\r\n",
  "11":
    "#kwintar:ceny:v1,,,\r\nTicker,Cena,Waluta,Data\r\n" +
    'AAPL,"231,25",USD,2024-06-28\r\nMSFT,"455,75",USD,2024-06-28\r\n',
};

/** The key of a second published sheet: current prices and two years of daily closes. */
export const FAKE_HISTORY_SHEET_KEY = "2PACX-e2e-historia";

/** A ticker's daily weekday closes in the history sheet. */
export interface PricePath {
  ticker: string;
  currency: string;
  /** The first day with a close, in days before today. */
  firstDaysBack: number;
  /** The last day with a close (0: today); only tickers closing today are in the price tab. */
  lastDaysBack: number;
  /** [days back, price], nearest first: each price holds back to its day, after the one before. */
  steps: [daysBack: number, price: number][];
}

// Whole złoty or dollars, written with a decimal comma as a Polish sheet has them.
export const HISTORY_PATHS: PricePath[] = [
  {
    ticker: "ALE.WA",
    currency: "PLN",
    firstDaysBack: 800,
    lastDaysBack: 0,
    steps: [
      [300, 50],
      [600, 44],
      [800, 40],
    ],
  },
  {
    ticker: "MSFT",
    currency: "USD",
    firstDaysBack: 800,
    lastDaysBack: 0,
    steps: [
      [300, 440],
      [800, 400],
    ],
  },
  {
    ticker: "ETFBW20TR.WA",
    currency: "PLN",
    firstDaysBack: 800,
    lastDaysBack: 0,
    steps: [
      [300, 100],
      [600, 80],
      [800, 75],
    ],
  },
  // Quoted no longer: its last close is 60 days old.
  { ticker: "11B.WA", currency: "PLN", firstDaysBack: 800, lastDaysBack: 60, steps: [[800, 60]] },
];

/** The path's price `daysBack` days before today. */
export function priceOn(path: PricePath, daysBack: number): number {
  const step = path.steps.find(([from]) => daysBack <= from);
  if (!step) throw new Error(`${path.ticker} has no price ${daysBack} days back`);
  return step[1];
}

/** UTC calendar date `daysBack` days before now. */
function utcDay(daysBack: number): string {
  return new Date(Date.now() - daysBack * 86_400_000).toISOString().slice(0, 10);
}

/** The tabs of the history sheet, dated from the day asked. */
function historySheetTabs(): Record<string, string> {
  const today = utcDay(0);
  let prices = "#kwintar:ceny:v1,,,\r\nTicker,Cena,Waluta,Data\r\n";
  let history = "#kwintar:historia_mies:v1,,,\r\nTicker,Data,Cena,Waluta\r\n";
  for (const path of HISTORY_PATHS) {
    if (path.lastDaysBack === 0) {
      prices += `${path.ticker},"${priceOn(path, 0)},00",${path.currency},${today}\r\n`;
    }
    for (let back = path.firstDaysBack; back >= path.lastDaysBack; back -= 1) {
      const day = utcDay(back);
      if (isWeekend(day)) continue;
      history += `${path.ticker},${day},"${priceOn(path, back)},00",${path.currency}\r\n`;
    }
  }
  return {
    "": "#kwintar:spis:v1,,\r\nRola,gid,Opis\r\nceny,21,Ceny bieżące\r\nhistoria_mies,22,Historia\r\n",
    "21": prices,
    "22": history,
  };
}

/** A tab of a fake published sheet, or null when the path names another document. */
function sheetTab(path: string): string | null {
  const url = new URL(path, "https://x");
  const gid = url.searchParams.get("gid") ?? "";
  if (url.pathname === `/spreadsheets/d/e/${FAKE_SHEET_KEY}/pub`) return SHEET_TABS[gid] ?? null;
  if (url.pathname === `/spreadsheets/d/e/${FAKE_HISTORY_SHEET_KEY}/pub`) {
    return historySheetTabs()[gid] ?? null;
  }
  return null;
}

/** NBP table A: weekdays have a table, weekends answer 404 as NBP does. */
function answerNbp(path: string, response: ServerResponse): void {
  const match =
    /^\/api\/exchangerates\/rates\/a\/([A-Za-z]{3})\/(\d{4}-\d{2}-\d{2})\/(?:(\d{4}-\d{2}-\d{2})\/)?/.exec(
      path,
    );
  if (!match) return send(response, 400, "400 BadRequest", "text/plain");
  const [, code = "", from = "", to] = match;
  const days = datesBetween(from, to ?? from).filter((date) => !isWeekend(date));
  if (days.length === 0)
    return send(response, 404, "404 NotFound - Not Found - Brak danych", "text/plain");
  const mid = MIDS[code.toUpperCase()] ?? 1.2345;
  const rates = days.map((date, index) => ({ no: `${index + 1}/A/NBP`, effectiveDate: date, mid }));
  send(response, 200, JSON.stringify({ table: "A", code: code.toUpperCase(), rates }));
}

export async function startFakeNetwork(): Promise<FakeNetwork> {
  let faults: Fault[] = [];
  let seen: SeenRequest[] = [];
  const hanging = new Set<ServerResponse>();
  const sockets = new Set<Socket>();

  const control = (request: IncomingMessage, response: ServerResponse, path: string) => {
    if (path === "/__fake/requests") return send(response, 200, JSON.stringify(seen));
    if (path === "/__fake/reset") {
      faults = [];
      seen = [];
      for (const held of hanging) held.destroy();
      hanging.clear();
      return send(response, 200, "{}");
    }
    if (path === "/__fake/faults") {
      let text = "";
      request.on("data", (chunk: Buffer) => (text += chunk.toString()));
      request.on("end", () => {
        faults = JSON.parse(text) as Fault[];
        send(response, 200, "{}");
      });
      return;
    }
    send(response, 404, "{}");
  };

  const server = createServer((request, response) => {
    const path = request.url ?? "/";
    const host =
      String(request.headers[TARGET_HOST_HEADER] ?? request.headers.host ?? "")
        .split(":")[0]
        ?.toLowerCase() ?? "";
    if (path.startsWith("/__fake/")) return control(request, response, path);

    const entry: SeenRequest = { host, path };
    let nbpPath: string | null = NBP_HOSTS.includes(host) ? path : null;
    if (APP_HOSTS.includes(host) && path.startsWith("/api/proxy?")) {
      const target = new URL(path, "http://x").searchParams.get("url") ?? "";
      entry.proxiedTarget = target;
      try {
        const url = new URL(target);
        if (NBP_HOSTS.includes(url.hostname)) nbpPath = url.pathname + url.search;
      } catch {
        // Not an address: refused below.
      }
    }
    seen.push(entry);

    const fault = faults.find((candidate) => `${host}${path}`.includes(candidate.match));
    if (fault?.mode === "refuse") return request.socket.destroy();
    if (fault?.mode === "hang") {
      hanging.add(response);
      return;
    }
    if (fault) return send(response, Number(fault.mode), `${fault.mode}`, "text/plain");

    if (nbpPath !== null) return answerNbp(nbpPath, response);
    if (APP_HOSTS.includes(host)) {
      if (path.split("?")[0] === "/data/bond-series.json") return send(response, 200, BOND_DATA);
      return send(response, 403, "Forbidden", "text/plain");
    }
    if (DOCUMENT_HOSTS.includes(host)) {
      if (request.method === "POST" && path.includes("/formResponse"))
        return send(response, 200, "");
      if (path.includes(`/${FAKE_SHEET_KEY}/`) || path.includes(`/${FAKE_HISTORY_SHEET_KEY}/`)) {
        const tab = sheetTab(path);
        return tab === null
          ? send(response, 404, "Not Found", "text/plain")
          : send(response, 200, tab, "text/csv");
      }
      return send(response, 200, "ticker,price,currency\r\nAAA,10.50,PLN\r\n", "text/csv");
    }
    // Any host without a stand-in: as if nothing listened there.
    request.socket.destroy();
  });
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  await new Promise<void>((resolveListen) => server.listen(0, "127.0.0.1", resolveListen));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}`,
    close: () =>
      new Promise((resolveClose) => {
        for (const socket of sockets) socket.destroy();
        server.close(() => resolveClose());
      }),
  };
}

/** Client of the fake's switches, for the tests. */
export function fakeNetworkControl(url: string) {
  return {
    reset: () => fetch(`${url}/__fake/reset`, { method: "POST" }).then(() => undefined),
    setFaults: (faults: Fault[]) =>
      fetch(`${url}/__fake/faults`, { method: "POST", body: JSON.stringify(faults) }).then(
        () => undefined,
      ),
    requests: async () => (await (await fetch(`${url}/__fake/requests`)).json()) as SeenRequest[],
  };
}
