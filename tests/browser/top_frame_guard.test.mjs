// The Windows web view's document scripts in a real engine. WebView2 runs scripts added at
// document creation in every frame; Playwright's init scripts do the same, so a page with a
// same-origin and a cross-origin frame shows what each frame receives: the guarded scripts and
// the window.ipc shim act in the top-level document only.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, test } from 'node:test';

let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch (error) {
  throw new Error(
    `playwright-core is missing in tests/browser (run scripts/install-deps): ${error.message}`,
  );
}

const kGuard = await readFile(
  new URL('../../platform/win32/scripts/top_frame_guard.js', import.meta.url), 'utf8');
const kShim = await readFile(
  new URL('../../platform/win32/scripts/post_message.js', import.meta.url), 'utf8');

// As the web view layer fills the template: the script in place of the one placeholder.
function guarded(script) {
  const parts = kGuard.split('__RAW_script__');
  assert.equal(parts.length, 2, 'the guard has exactly one placeholder');
  return parts[0] + script + parts[1];
}

// Stands in for WebView2's message channel: records what reaches it, per frame.
const kChannel = `
  window.chrome = window.chrome || {};
  window.__posted = [];
  window.chrome.webview = { postMessage(text) { window.__posted.push(text); } };
`;

const kTop = 'https://service.example/';
const kSameOriginFrame = 'https://service.example/frame';
const kOtherOriginFrame = 'https://elsewhere.example/frame';

let browser;
before(async () => {
  browser = await chromium.launch({
    executablePath: process.env.TARNWICK_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--no-first-run'],
  });
});
after(async () => {
  await browser?.close();
});

async function openPage() {
  const context = await browser.newContext();
  await context.route('**/*', (route) => {
    const url = route.request().url();
    const body = url === kTop
      ? `<!doctype html><iframe id="same" src="${kSameOriginFrame}"></iframe>` +
        `<iframe id="other" src="${kOtherOriginFrame}"></iframe>`
      : '<!doctype html><p>frame</p>';
    return route.fulfill({ status: 200, contentType: 'text/html', body });
  });
  await context.addInitScript(kChannel);
  await context.addInitScript(guarded(kShim));
  await context.addInitScript(guarded('window.__bridgeKey = "0123456789abcdef";'));
  const page = await context.newPage();
  await page.goto(kTop);
  await page.waitForFunction(() => document.querySelectorAll('iframe').length === 2);
  const frames = {};
  for (const frame of page.frames()) {
    if (frame.url() === kSameOriginFrame) frames.same = frame;
    if (frame.url() === kOtherOriginFrame) frames.other = frame;
  }
  assert.ok(frames.same && frames.other, 'both frames loaded');
  return { context, page, frames };
}

test('guarded scripts act in the top document and in no frame', async () => {
  const { context, page, frames } = await openPage();
  try {
    assert.equal(await page.evaluate(() => window.__bridgeKey), '0123456789abcdef');
    for (const frame of [frames.same, frames.other]) {
      assert.equal(await frame.evaluate(() => typeof window.__bridgeKey), 'undefined');
      assert.equal(await frame.evaluate(() => typeof window.ipc), 'undefined');
    }
  } finally {
    await context.close();
  }
});

test('the shim posts text through the channel it found, and cannot be replaced', async () => {
  const { context, page } = await openPage();
  try {
    const posted = await page.evaluate(() => {
      // A page hooking the channel after the shim ran does not see the shim's messages.
      const seen = [];
      window.chrome.webview.postMessage = (text) => seen.push(text);
      window.ipc.postMessage({ toString: () => 'call' });
      const shim = window.ipc;
      window.ipc = { postMessage() {} };
      const replaced = window.ipc !== shim;
      return { posted: window.__posted, seen, replaced, frozen: Object.isFrozen(window.ipc) };
    });
    assert.deepEqual(posted, { posted: ['call'], seen: [], replaced: false, frozen: true });
  } finally {
    await context.close();
  }
});
