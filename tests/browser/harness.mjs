// Starts the bridge test host and Debian's Chromium, and opens pages that carry the assembled
// page scripts the way a web view of the program does.
//
// How a page is set up:
//   - the host's assembled scripts (os "windows") are installed in order as init scripts, so
//     they run at document creation before the page's own scripts and never appear in the DOM;
//   - a window.ipc with postMessage is installed before them, standing in for the web view's
//     message channel: the text travels out of band (a console call captured at document
//     creation) to the runner, which hands it to the host's posted-message route;
//   - with the reply route (startHarness({ route: 'reply' }), or TARNWICK_BROWSER_ROUTE=reply),
//     the scripts are assembled for a web view that answers script messages, and a
//     window.webkit.messageHandlers stand-in, installed before them, sends each message to the
//     host's reply route and settles with its answer, as WebKitGTK's message with reply does;
//   - Chromium reaches the command endpoint as http://ipc.localhost/ through a host-resolver
//     rule that maps that name to the host's endpoint port (no proxy, no port 80);
//   - scripts that the bridge evaluates in the web view are polled from the host and run in
//     the page with page.evaluate, in the order the host queued them.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { setTimeout as sleep } from 'node:timers/promises';

let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch (error) {
  throw new Error(
    `playwright-core is missing in tests/browser (run scripts/install-deps): ${error.message}`,
  );
}

// The name of the reply handler (bridge/page_api.h).
const kReplyHandler = 'tarnwickCall';

// Marks the console calls that carry posted messages.
const kPostedMark = 'tarnwick-test-posted-message';

const kChromiumPath = process.env.TARNWICK_CHROMIUM || '/usr/bin/chromium';

function chromiumArgs(endpointPort) {
  return [
    '--headless',
    '--no-sandbox',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-dev-shm-usage',
    `--host-resolver-rules=MAP ipc.localhost 127.0.0.1:${endpointPort}`,
  ];
}

async function startHost() {
  const hostPath = process.env.TARNWICK_BRIDGE_TEST_HOST;
  if (!hostPath) {
    throw new Error('TARNWICK_BRIDGE_TEST_HOST must name the built tarnwick_bridge_test_host');
  }
  const child = spawn(hostPath, [], { stdio: ['pipe', 'pipe', 'pipe'] });
  const stderr = [];
  child.stderr.on('data', (chunk) => stderr.push(chunk.toString()));
  const lines = createInterface({ input: child.stdout });
  const first = await Promise.race([
    new Promise((resolve) => lines.once('line', resolve)),
    new Promise((_, reject) => child.once('exit', (code) => reject(new Error(
      `bridge test host exited with ${code}: ${stderr.join('')}`)))),
  ]);
  return { child, stderr, ...JSON.parse(first) };
}

// One host, one browser; pages are opened one at a time (the host has one web view).
export async function startHarness({ route = process.env.TARNWICK_BROWSER_ROUTE || 'endpoint' } = {}) {
  const host = await startHost();
  let browser;
  try {
    // launch() gives the browser a fresh temporary profile every time.
    browser = await chromium.launch({
      executablePath: kChromiumPath,
      headless: true,
      args: chromiumArgs(host.endpointPort),
    });
  } catch (error) {
    host.child.stdin.end();
    throw error;
  }
  const control = host.origin;

  async function hostJson(path, init) {
    const response = await fetch(`${control}${path}`, init);
    if (!response.ok) throw new Error(`${path}: status ${response.status}`);
    return response.status === 204 ? null : response.json();
  }

  // One context and page per script configuration, reused: each openPage navigates it, which
  // starts a fresh document with fresh scripts.
  const tabs = new Map();

  // The host has one web view: its queued scripts run in whichever page was opened last.
  let current = null;
  let polling = true;
  const evaluating = (async () => {
    while (polling) {
      let pending;
      try {
        pending = await hostJson('/__host/evaluations');
      } catch {
        await sleep(50);
        continue;
      }
      for (const script of pending) {
        // As a statement list whose value is undefined, so that a script ending in a promise
        // does not hold up the ones after it.
        if (current) await current.evaluate(`${script}\n;undefined`).catch(() => {});
      }
    }
  })();

  async function newTab({ window, webview, key, preScript }) {
    const context = await browser.newContext();
    if (preScript) await context.addInitScript(preScript);
    // The web view's message channel: a console call taken before any page script runs, which
    // reaches the runner natively, so page code that hooks globals later never sees the text.
    await context.addInitScript(`(() => {
      const send = console.debug.bind(console);
      Object.defineProperty(window, 'ipc', {
        value: Object.freeze({
          postMessage: (text) => void send(${JSON.stringify(kPostedMark)}, text),
        }),
      });
    })();`);
    if (route === 'reply') {
      // The engine's handler: the message goes out through a fetch taken before any page script
      // runs; the promise settles with the host's answer (undefined for none).
      await context.addInitScript(`(() => {
        const send = window.fetch.bind(window);
        const handler = Object.freeze({
          postMessage: (text) => send(
            ${JSON.stringify(control)} + '/__host/reply-message?url=' +
              encodeURIComponent(location.href),
            { method: 'POST', body: String(text) },
          ).then((response) => (response.status === 204 ? undefined : response.text())),
        });
        const messageHandlers = Object.freeze({ ${JSON.stringify(kReplyHandler)}: handler });
        Object.defineProperty(window, 'webkit', { value: Object.freeze({ messageHandlers }) });
      })();`);
    }
    const query = new URLSearchParams();
    if (route === 'reply') query.set('reply', '1');
    if (window !== undefined) query.set('window', window);
    if (webview !== undefined) query.set('webview', webview);
    if (key !== undefined) query.set('key', key);
    const scripts = await hostJson(`/__host/page-scripts?${query}`);
    for (const script of scripts) await context.addInitScript(script);

    const page = await context.newPage();
    const tab = { context, page, consoleMessages: [], pageErrors: [] };
    let posting = Promise.resolve();  // keeps posted messages in order
    page.on('console', (message) => {
      const text = message.text();
      if (message.type() === 'debug' && text.startsWith(kPostedMark)) {
        const url = encodeURIComponent(page.url());
        const body = text.slice(kPostedMark.length + 1);
        posting = posting
          .then(() => fetch(`${control}/__host/posted-message?url=${url}`, {
            method: 'POST',
            body,
          }))
          .catch(() => {});
        return;
      }
      tab.consoleMessages.push({ type: message.type(), text });
    });
    page.on('pageerror', (error) => tab.pageErrors.push(error.message));
    return tab;
  }

  // Opens a fixture page. Options: path (may carry a query), origin (the host's service origin
  // by default), window and webview labels and key for the scripts, and preScript, run before
  // every injected script.
  async function openPage(options = {}) {
    const { path = 'blank.html', origin = control, window, webview, key, preScript } = options;
    const config = JSON.stringify([window, webview, key, preScript]);
    if (!tabs.has(config)) tabs.set(config, await newTab({ window, webview, key, preScript }));
    const tab = tabs.get(config);
    current = null;
    await tab.page.goto('about:blank');
    await hostJson('/__host/reset', { method: 'POST' });
    tab.consoleMessages.length = 0;
    tab.pageErrors.length = 0;
    current = tab.page;
    await tab.page.goto(`${origin}/${path}`);
    const { page, consoleMessages, pageErrors } = tab;
    return {
      page,
      consoleMessages,
      pageErrors,
      // Calls invoke in the page; settles as { ok, value } (binary values as byte arrays).
      invoke: (cmd, payload, invokeOptions) => page.evaluate(
        ([c, p, o]) => window.__TARNWICK_BRIDGE__.invoke(c, p, o).then(
          (value) => ({
            ok: true,
            value: value instanceof ArrayBuffer ? { bytes: [...new Uint8Array(value)] } : value,
          }),
          (value) => ({ ok: false, value }),
        ),
        [cmd, payload, invokeOptions],
      ),
    };
  }

  return {
    route,
    origin: control,
    pagePort: host.pagePort,
    invokeKey: host.invokeKey,
    openPage,
    log: () => hostJson('/__host/log'),
    async close() {
      polling = false;
      current = null;
      await evaluating;
      await browser.close();
      host.child.stdin.end();
      await new Promise((resolve) => {
        if (host.child.exitCode !== null) resolve();
        else host.child.once('exit', resolve);
      });
    },
  };
}

// Per-test limit, so that a call that never settles fails the test instead of hanging it.
export const kLimit = { timeout: 30000 };

// Polls until check() returns a truthy value, for at most timeoutMs.
export async function waitFor(check, timeoutMs = 5000, what = 'condition') {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(25);
  }
}

// The endpoint requests the host saw, as "METHOD /path".
export async function endpointRequests(harness) {
  const log = await harness.log();
  return log.endpoint.map((entry) => `${entry.method} ${entry.path}`);
}
