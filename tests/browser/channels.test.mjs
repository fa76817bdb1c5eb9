// Channel messages and large results: small bodies travel inside the evaluated script, larger
// ones are queued by the host and fetched by the page with the channel fetch command.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { endpointRequests, kLimit, startHarness, waitFor } from './harness.mjs';

let harness;
before(async () => {
  harness = await startHarness();
});
after(async () => {
  await harness?.close();
});

const kFetch = 'POST /plugin%3A__channel__%7Cfetch';

// How the page saw a value: JSON text length, or the bytes of an ArrayBuffer.
const describeInPage = `(value) => value instanceof ArrayBuffer
  ? { raw: value.byteLength, pattern: new Uint8Array(value).every((b, i) => b === i % 256) }
  : { json: JSON.stringify(value).length }`;

test('a channel delivers every message with its index, then the end record', kLimit, async () => {
  const view = await harness.openPage();
  const messages = [
    { kind: 'json', length: 8191 },
    { kind: 'json', length: 8192 },
    { kind: 'raw', length: 1023 },
    { kind: 'raw', length: 1024 },
    { kind: 'json', length: 10 },
  ];
  const resolved = await view.page.evaluate(async ([messages, describe]) => {
    const bridge = window.__TARNWICK_BRIDGE__;
    const seen = (0, eval)(describe);
    window.received = [];
    const id = bridge.transformCallback((record) => {
      window.received.push(
        'end' in record ? record : { index: record.index, ...seen(record.message) },
      );
    });
    return bridge.invoke('plugin:test|stream', { channel: `__CHANNEL__:${id}`, messages });
  }, [messages, describeInPage]);
  assert.equal(resolved, null);
  const received = await waitFor(async () => {
    const all = await view.page.evaluate(() => window.received);
    return all.length === messages.length + 1 ? all : null;
  }, 10000, 'channel messages');

  const byIndex = received.filter((r) => !('end' in r)).sort((a, b) => a.index - b.index);
  assert.deepEqual(byIndex, [
    { index: 0, json: 8191 },
    { index: 1, json: 8192 },
    { index: 2, raw: 1023, pattern: true },
    { index: 3, raw: 1024, pattern: true },
    { index: 4, json: 10 },
  ]);
  assert.deepEqual(received.find((r) => 'end' in r), { end: true, index: 5 });
  // Only the two bodies over the limits were fetched.
  const fetches = (await endpointRequests(harness)).filter((r) => r === kFetch);
  assert.equal(fetches.length, 2);
});

test('large results of a posted call are fetched, small ones inline', kLimit, async () => {
  const view = await harness.openPage();
  // A posted call that reports the endpoint as usable lets the host queue large results.
  const cases = [
    ['plugin:test|json_of_length', 8191, { json: 8191 }],
    ['plugin:test|json_of_length', 8192, { json: 8192 }],
    ['plugin:test|bytes_of_length', 1023, { raw: 1023, pattern: true }],
    ['plugin:test|bytes_of_length', 1024, { raw: 1024, pattern: true }],
  ];
  let expectedFetches = 0;
  for (const [cmd, length, expected] of cases) {
    const value = await view.page.evaluate(([cmd, length, key, describe]) => {
      const bridge = window.__TARNWICK_BRIDGE__;
      const seen = (0, eval)(describe);
      return new Promise((resolve, reject) => {
        const callback = bridge.transformCallback((value) => resolve(seen(value)), true);
        const error = bridge.transformCallback(reject, true);
        window.ipc.postMessage(JSON.stringify({
          cmd, callback, error, payload: { length }, options: {}, invokeKey: key,
        }));
      });
    }, [cmd, length, harness.invokeKey, describeInPage]);
    assert.deepEqual(value, expected, `${cmd} ${length}`);
    if (length === 8192 || length === 1024) expectedFetches += 1;
    const fetches = (await endpointRequests(harness)).filter((r) => r === kFetch);
    assert.equal(fetches.length, expectedFetches, `${cmd} ${length}`);
  }
});
