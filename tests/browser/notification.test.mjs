// The page's web notification interface as the notification script replaces it. The script is
// installed at document creation, filled and wrapped as the service and the script assembly do
// it. The notification commands are answered in the browser by a stand-in of the service (the
// test host does not register it), which records every call the page sends.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { kLimit, startHarness, waitFor } from './harness.mjs';

const kScriptSource = await readFile(
  new URL('../../services/notifications/notification.js', import.meta.url), 'utf8');
// The service fills its one placeholder with true, written as the template filler writes JSON.
const kScript = `(function () { ${kScriptSource.replaceAll('__TEMPLATE_windows__', "JSON.parse('true')")}\n })();`;
const kPrefix = 'plugin:notification|';

let harness;
before(async () => {
  harness = await startHarness();
});
after(async () => {
  await harness?.close();
});

// Answers the three commands as the service does, once per page, and records each call as
// { command, payload }.
const served = new WeakMap();
async function serveNotificationCommands(page) {
  if (served.has(page)) {
    served.get(page).length = 0;
    return served.get(page);
  }
  const calls = [];
  served.set(page, calls);
  const answers = { notify: null, request_permission: 'granted', is_permission_granted: true };
  const cors = {
    'Access-Control-Allow-Origin': '*',
    'Access-Control-Allow-Headers': '*',
    'Access-Control-Expose-Headers': 'Tarnwick-Status',
  };
  await page.route((url) => url.hostname === 'ipc.localhost' &&
      decodeURIComponent(url.pathname.slice(1)).startsWith(kPrefix), async (route) => {
    const request = route.request();
    if (request.method() === 'OPTIONS') {
      await route.fulfill({ status: 200, headers: cors });
      return;
    }
    const command = decodeURIComponent(new URL(request.url()).pathname.slice(1))
      .slice(kPrefix.length);
    calls.push({ command, payload: JSON.parse(request.postData() || 'null') });
    await route.fulfill({
      status: 200,
      headers: { ...cors, 'Content-Type': 'application/json', 'Tarnwick-Status': 'ok' },
      body: JSON.stringify(answers[command] ?? null),
    });
  });
  return calls;
}

async function openNotificationPage() {
  const view = await harness.openPage({ path: 'notification.html', preScript: kScript });
  const calls = await serveNotificationCommands(view.page);
  return { ...view, calls };
}

test('permission reads "denied" first and "granted" after requestPermission', kLimit, async () => {
  const { page, calls } = await openNotificationPage();
  assert.equal(await page.evaluate(() => window.firstSeenPermission), 'denied');
  assert.equal(await page.evaluate(() => Notification.permission), 'denied');
  assert.equal(await page.evaluate(() => Notification.requestPermission('ignored')), 'granted');
  assert.equal(await page.evaluate(() => Notification.permission), 'granted');
  // The probe asked nothing of the host; the request was one call with an empty payload.
  assert.deepEqual(calls, [{ command: 'request_permission', payload: {} }]);
});

test('permission is an enumerable accessor that refuses assignment', kLimit, async () => {
  const { page } = await openNotificationPage();
  const report = await page.evaluate(() => {
    const descriptor = Object.getOwnPropertyDescriptor(Notification, 'permission');
    let error = null;
    try {
      Notification.permission = 'granted';
    } catch (e) {
      error = { type: e.constructor.name, message: e.message };
    }
    return {
      enumerable: descriptor.enumerable,
      accessor: typeof descriptor.get === 'function' && typeof descriptor.set === 'function',
      error,
      after: Notification.permission,
      statics: Object.keys(Notification).sort(),
    };
  });
  assert.deepEqual(report, {
    enumerable: true,
    accessor: true,
    error: { type: 'Error', message: 'Readonly property' },
    after: 'denied',
    statics: ['permission', 'requestPermission'],
  });
});

test('the options object gets the title, is frozen, and cannot be used twice', kLimit, async () => {
  const { page, calls } = await openNotificationPage();
  const report = await page.evaluate(() => {
    const options = { body: 'TSMC reached 600', sound: 'Default' };
    const returned = Notification('x', options);
    let second = null;
    try {
      Notification('y', options);
    } catch (e) {
      second = e.constructor.name;
    }
    return { returned: returned === undefined, title: options.title, frozen: Object.isFrozen(options), second };
  });
  assert.deepEqual(report, { returned: true, title: 'x', frozen: true, second: 'TypeError' });
  await waitFor(() => calls.length >= 1, 5000, 'the notify call');
  await sleep(300);  // a second call would have arrived by now
  assert.deepEqual(calls, [{
    command: 'notify',
    payload: { options: { body: 'TSMC reached 600', sound: 'Default', title: 'x' } },
  }]);
});

test('with new it yields an empty object; without options it sends the title alone', kLimit, async () => {
  const { page, calls } = await openNotificationPage();
  const report = await page.evaluate(() => {
    const made = new Notification('Alert');
    return {
      kind: typeof made,
      ownKeys: Reflect.ownKeys(made).length,
      close: 'close' in made,
      onclick: 'onclick' in made,
      plain: Notification('Plain', null) === undefined,
    };
  });
  assert.deepEqual(report, { kind: 'object', ownKeys: 0, close: false, onclick: false, plain: true });
  await waitFor(() => calls.length >= 2, 5000, 'two notify calls');
  assert.deepEqual(calls.map((call) => call.payload), [
    { options: { title: 'Alert' } },
    { options: { title: 'Plain' } },
  ]);
});

test('a failed notify call never reaches the caller', kLimit, async () => {
  const view = await harness.openPage({ path: 'notification.html', preScript: kScript });
  // Without the stand-in the host refuses the command; the page sees nothing of it.
  await view.page.unrouteAll({ behavior: 'wait' });
  served.delete(view.page);
  const outcome = await view.page.evaluate(() => {
    try {
      return Notification('unanswered', { body: 'b' }) === undefined ? 'returned' : 'value';
    } catch (e) {
      return `threw ${e.message}`;
    }
  });
  assert.equal(outcome, 'returned');
  assert.equal(await view.page.evaluate(() => Notification.permission), 'denied');
});
