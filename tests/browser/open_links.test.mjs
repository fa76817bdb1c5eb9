// Clicks on links meant for a new window become open calls of the shell service; every other
// click is left to the page. The link script is installed at document creation, wrapped as the
// script assembly wraps service scripts; the calls it makes are read from the page's requests.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { kLimit, startHarness, waitFor } from './harness.mjs';

const kScriptSource = await readFile(
  new URL('../../services/links/open_links.js', import.meta.url), 'utf8');
const kScript = `(function () { ${kScriptSource} })();`;
const kOpenPath = '/plugin%3Ashell%7Copen';

let harness;
before(async () => {
  harness = await startHarness();
});
after(async () => {
  await harness?.close();
});

// Records the links of the open calls the page sends from now on.
function recordOpenCalls(page) {
  const links = [];
  page.on('request', (request) => {
    if (request.method() === 'POST' && new URL(request.url()).pathname === kOpenPath) {
      links.push(JSON.parse(request.postData()).path);
    }
  });
  return links;
}

// Waits for `count` open calls, then a little longer for any that should not come.
async function openCalls(links, count) {
  await waitFor(() => links.length >= count, 5000, `${count} open calls`);
  await sleep(300);
  return [...links].sort();
}

test('a click anywhere inside a _blank link is taken over and cancelled', kLimit, async () => {
  const view = await harness.openPage({ preScript: kScript });
  const links = recordOpenCalls(view.page);
  await view.page.evaluate(() => {
    document.body.insertAdjacentHTML('beforeend',
      '<a id="link" href="https://example.com/page" target="_blank"><b><span id="inner">go</span></b></a>');
    window.clicks = [];
    window.addEventListener('click', (event) => window.clicks.push(event.defaultPrevented));
  });
  const pagesBefore = view.page.context().pages().length;
  const urlBefore = view.page.url();

  await view.page.click('#inner');

  assert.deepEqual(await openCalls(links, 1), ['https://example.com/page']);
  assert.deepEqual(await view.page.evaluate(() => window.clicks), [true]);
  assert.equal(view.page.url(), urlBefore);
  assert.equal(view.page.context().pages().length, pagesBefore);
});

test('only the innermost anchor with a resolved link of the four schemes and target _blank counts',
  kLimit, async () => {
    const view = await harness.openPage({ preScript: kScript });
    const links = recordOpenCalls(view.page);
    const origin = new URL(view.page.url()).origin;
    const cases = [
      // [id, href, target, taken, setup]
      ['https', 'https://example.com/a', '_blank', true],
      ['no-target', 'https://example.com/b', null, false],
      ['capital-target', 'https://example.com/c', '_BLANK', false],
      ['other-target', 'https://example.com/d', 'other', false],
      ['ftp', 'ftp://example.com/e', '_blank', false],
      ['javascript', 'javascript:void(0)', '_blank', false],
      ['no-href', null, '_blank', false],
      ['http', 'http://example.com/f', '_blank', true],
      ['mail', 'mailto:someone@example.com', '_blank', true],
      ['tel', 'tel:+886212345678', '_blank', true],
      ['capital-scheme', 'HTTPS://EXAMPLE.COM/g', '_blank', true],
      ['relative', '/blank.html?h', '_blank', true],
      ['stopped', 'https://example.com/i', '_blank', false, 'stop'],
      ['already-cancelled', 'https://example.com/j', '_blank', true, 'cancel'],
      ['middle-button', 'https://example.com/k', '_blank', true, 'middle'],
      ['inner-anchor', 'https://example.com/l', '_blank', false, 'nested'],
    ];
    const results = await view.page.evaluate((cases) => {
      const outcome = {};
      let prevented = null;
      window.addEventListener('click', (event) => {
        prevented = event.defaultPrevented;
        event.preventDefault();  // the test's own stop to any navigation
      });
      for (const [id, href, target, , setup] of cases) {
        let anchor = document.createElement('a');
        if (href !== null) anchor.setAttribute('href', href);
        if (target !== null) anchor.setAttribute('target', target);
        const inner = document.createElement('span');
        if (setup === 'nested') {
          // Built through the DOM: the HTML parser never nests anchors.
          const innerAnchor = document.createElement('a');
          innerAnchor.setAttribute('href', 'https://example.com/inner');
          innerAnchor.appendChild(inner);
          anchor.appendChild(innerAnchor);
        } else {
          anchor.appendChild(inner);
        }
        document.body.appendChild(anchor);
        if (setup === 'stop') {
          inner.addEventListener('click', (event) => {
            event.stopPropagation();
            event.preventDefault();
          });
        }
        if (setup === 'cancel') anchor.addEventListener('click', (event) => event.preventDefault());
        prevented = null;
        inner.dispatchEvent(new MouseEvent('click', {
          bubbles: true, cancelable: true, button: setup === 'middle' ? 1 : 0, ctrlKey: setup === 'middle',
        }));
        outcome[id] = { prevented, resolved: anchor.href };
      }
      return outcome;
    }, cases);

    const expected = [];
    for (const [id, , , taken, setup] of cases) {
      if (setup !== 'stop' && setup !== 'cancel') {
        assert.equal(results[id].prevented, taken, `${id} cancelled`);
      }
      if (taken) expected.push(results[id].resolved);
    }
    assert.equal(results['capital-scheme'].resolved, 'https://example.com/g');
    assert.equal(results.relative.resolved, `${origin}/blank.html?h`);
    assert.deepEqual(await openCalls(links, expected.length), expected.sort());
  });

test('injected into a document that is already loaded, the script listens at once', kLimit,
  async () => {
    const view = await harness.openPage();
    const links = recordOpenCalls(view.page);
    await view.page.evaluate((script) => {
      (0, eval)(script);
      document.body.insertAdjacentHTML('beforeend',
        '<a id="late" href="https://example.com/late" target="_blank">late</a>');
      window.addEventListener('click', (event) => event.preventDefault());
      document.getElementById('late').click();
    }, kScript);
    assert.deepEqual(await openCalls(links, 1), ['https://example.com/late']);
  });
