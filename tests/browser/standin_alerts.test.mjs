// The stand-in service keeps the alerts set in its page: an alert saved through the page's form
// is there again after a reload, as the real service would keep it. The stand-in runs as built;
// the page runs in Debian's Chromium as a visitor's browser would show it.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { after, before, test } from 'node:test';

import { kLimit } from './harness.mjs';

const { chromium } = await import('playwright-core');
const kChromiumPath = process.env.TARNWICK_CHROMIUM || '/usr/bin/chromium';

let standin;
let origin;
let browser;
before(async () => {
  const binary = process.env.TARNWICK_STANDIN;
  if (!binary) throw new Error('TARNWICK_STANDIN must name the built tarnwick_standin');
  standin = spawn(binary, ['--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const lines = createInterface({ input: standin.stdout });
  const first = await new Promise((resolve, reject) => {
    lines.once('line', resolve);
    standin.once('exit', (code) => reject(new Error(`the stand-in exited with ${code}`)));
  });
  origin = first.match(/http:\/\/[^ ]+/)[0].replace(/\/$/, '');
  browser = await chromium.launch({
    executablePath: kChromiumPath,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-dev-shm-usage'],
  });
});
after(async () => {
  await browser?.close();
  standin?.kill();
});

// The side ("above" or "below") and level text shown for a stock's alert.
async function shownAlert(page, code) {
  const chip = page.locator(`tr[data-code="${code}"] .level .chip`);
  await chip.waitFor(kLimit);
  const side = (await chip.getAttribute('class')).includes('below') ? 'below' : 'above';
  return { side, level: await chip.locator('.chip-level').textContent() };
}

test('an alert set in the page is shown again after a reload', async () => {
  const page = await browser.newPage();
  await page.goto(`${origin}/`, kLimit);
  // The first stock watches the upside by default; set it to watch the downside.
  assert.equal((await shownAlert(page, '2330')).side, 'above');
  await page.selectOption('#form-stock', '2330');
  // Clicked as events: the page's toasts may lie over the form.
  await page.locator('input[name="direction"][value="below"]').dispatchEvent('click');
  const saved = page.waitForResponse((response) =>
    response.url().endsWith('/api/alerts/2330') && response.request().method() === 'PUT');
  await page.locator('#alert-form button[type="submit"]').dispatchEvent('click');
  assert.equal((await saved).status(), 200);
  const set = await shownAlert(page, '2330');
  assert.equal(set.side, 'below');

  await page.reload(kLimit);
  assert.deepEqual(await shownAlert(page, '2330'), set);
  // The other stocks keep their defaults.
  assert.equal((await shownAlert(page, '2317')).side, 'below');
  await page.close();
});

test('the service refuses a malformed alert and keeps what it had', async () => {
  const kept = await (await fetch(`${origin}/api/alerts`)).json();
  for (const body of ['{"side":"up","level":1}', '{"side":"above","level":-1}', 'not json']) {
    const response = await fetch(`${origin}/api/alerts/2330`, {
      method: 'PUT',
      headers: { 'Content-Type': 'application/json' },
      body,
    });
    assert.equal(response.status, 400, body);
    assert.match((await response.json()).error, /\S/);
  }
  assert.deepEqual(await (await fetch(`${origin}/api/alerts`)).json(), kept);
});
