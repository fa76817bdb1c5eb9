// The globals and members the page scripts install, seen from page code.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { kLimit, startHarness } from './harness.mjs';

let harness;
before(async () => {
  harness = await startHarness();
});
after(async () => {
  await harness?.close();
});

test('bridge members cannot be replaced, and the globals are locked', kLimit, async () => {
  const view = await harness.openPage();
  const report = await view.page.evaluate(() => {
    'use strict';
    const bridge = window.__TARNWICK_BRIDGE__;
    const members = [
      'plugins', 'postMessage', 'metadata', 'pattern', 'ipc', 'convertFileSrc',
      'transformCallback', 'unregisterCallback', 'runCallback', 'callbacks', 'invoke',
    ];
    const loose = members.filter((name) => {
      const d = Object.getOwnPropertyDescriptor(bridge, name);
      return !d || d.writable || d.enumerable || d.configurable;
    });
    const assignmentsThrew = members.every((name) => {
      try {
        bridge[name] = 'replaced';
        return false;
      } catch {
        return true;
      }
    });
    const globals = ['__TARNWICK_BRIDGE__', 'isTarnwickDesktop', '__TARNWICK_EVENTS__'];
    const looseGlobals = globals.filter((name) => {
      const d = Object.getOwnPropertyDescriptor(window, name);
      return !d || d.writable || d.enumerable || d.configurable;
    });
    let replacedBridge = false;
    try {
      window.__TARNWICK_BRIDGE__ = {};
      replacedBridge = true;
    } catch {}
    return {
      loose,
      looseGlobals,
      assignmentsThrew,
      replacedBridge,
      stillSame: window.__TARNWICK_BRIDGE__ === bridge,
      keys: Object.keys(bridge),
      marker: window.isTarnwickDesktop,
      ipcFrozen: Object.isFrozen(bridge.ipc),
      pattern: bridge.pattern.pattern,
      patternFrozen: Object.isFrozen(bridge.pattern),
      callbacksIsMap: bridge.callbacks instanceof Map,
      path: { ...bridge.plugins.path },
      pathFrozen: Object.isFrozen(bridge.plugins.path),
      unregisterListener: typeof window.__TARNWICK_EVENTS__.unregisterListener,
      delivery: typeof window.__internal_unstable_listeners_function_id__,
    };
  });
  assert.deepEqual(report.loose, []);
  assert.deepEqual(report.looseGlobals, []);
  assert.equal(report.assignmentsThrew, true);
  assert.equal(report.replacedBridge, false);
  assert.equal(report.stillSame, true);
  assert.deepEqual(report.keys, []);
  assert.equal(report.marker, true);
  assert.equal(report.ipcFrozen, true);
  assert.equal(report.pattern, 'brownfield');
  assert.equal(report.patternFrozen, true);
  assert.equal(report.callbacksIsMap, true);
  assert.deepEqual(report.path, { sep: '\\', delimiter: ';' });
  assert.equal(report.pathFrozen, true);
  assert.equal(report.unregisterListener, 'function');
  assert.equal(report.delivery, 'function');
  assert.deepEqual(view.pageErrors, []);
});

test('the invoke key is on no global and in no function source', kLimit, async () => {
  const view = await harness.openPage();
  const found = await view.page.evaluate((key) => {
    const hits = [];
    const seen = new Set();
    function visit(value, where, depth) {
      if (typeof value === 'string') {
        if (value.includes(key)) hits.push(where);
        return;
      }
      if (typeof value === 'function') {
        if (Function.prototype.toString.call(value).includes(key)) hits.push(`${where} source`);
      } else if (value === null || typeof value !== 'object') {
        return;
      }
      if (seen.has(value) || depth > 4) return;
      seen.add(value);
      if (value instanceof Map) {
        for (const [k, v] of value) visit(v, `${where}.get(${k})`, depth + 1);
      }
      for (const name of Reflect.ownKeys(value)) {
        let child;
        try {
          child = value[name];
        } catch {
          continue;
        }
        visit(child, `${where}.${String(name)}`, depth + 1);
      }
    }
    // A call in flight leaves its callbacks in the registry while the walk runs.
    window.__TARNWICK_BRIDGE__.invoke('plugin:test|hold', { name: 'walk' });
    visit(window, 'window', 0);
    if (document.documentElement.outerHTML.includes(key)) hits.push('document');
    return hits;
  }, harness.invokeKey);
  assert.deepEqual(found, []);

  const released = await view.invoke('plugin:test|release', { name: 'walk' });
  assert.deepEqual(released, { ok: true, value: null });
});

// Installed by page code after the bridge: replaces or hooks everything a careless transport
// might hand the key to, and records what it sees.
function trapEverything() {
  const seen = [];
  window.seen = seen;
  const stringify = JSON.stringify;
  let busy = false;
  const record = (value) => {
    if (busy) return;
    busy = true;
    try {
      seen.push(typeof value === 'string' ? value : stringify(value) ?? String(value));
    } catch {
      seen.push(String(value));
    } finally {
      busy = false;
    }
  };
  const fetch = window.fetch;
  window.fetch = (url, init) => {
    record(url);
    record(init);
    return fetch(url, init);
  };
  JSON.stringify = (value, ...rest) => {
    record(value);
    return stringify(value, ...rest);
  };
  for (const [holder, names] of [
    [Headers.prototype, ['set', 'append']],
    [Object, ['assign', 'keys', 'entries', 'create', 'fromEntries']],
    [String.prototype, ['slice', 'toLowerCase']],
    [window, ['String', 'encodeURIComponent']],
  ]) {
    for (const name of names) {
      const original = holder[name];
      holder[name] = function (...args) {
        args.forEach(record);
        record(this);
        return new.target ? new original(...args) : original.apply(this, args);
      };
    }
  }
  for (const name of ['Tarnwick-Key', 'toJSON', 'method', 'mode', 'signal', 'credentials', 'cache',
    'redirect', 'referrer', 'integrity', 'keepalive', 'window', 'priority', 'duplex']) {
    Object.defineProperty(Object.prototype, name, {
      configurable: true,
      get() { record(this); return undefined; },
      set(value) { record(value); record(this); },
    });
  }
  Object.defineProperty(Object.prototype, '__toBridge__', {
    configurable: true,
    get() {
      record(this);
      const self = this;
      return () => ({ ...self });
    },
  });
}

test('page code that hooks globals never sees the key, on either route', kLimit, async () => {
  const csp = encodeURIComponent("connect-src 'self'");
  for (const path of ['blank.html', `blank.html?csp=${csp}`]) {
    const view = await harness.openPage({ path });
    const outcome = await view.page.evaluate(async (trap) => {
      (0, eval)(`(${trap})()`);
      const bridge = window.__TARNWICK_BRIDGE__;
      const value = await bridge.invoke('plugin:test|echo', { n: 1 }, { headers: { 'X-A': 'b' } });
      return { value, seen: window.seen.length };
    }, trapEverything.toString());
    assert.deepEqual(outcome.value, { n: 1 }, path);
    assert.ok(outcome.seen > 0, 'the traps were reached');
    const leaked = await view.page.evaluate(
      (key) => window.seen.filter((text) => text.includes(key)),
      harness.invokeKey,
    );
    assert.deepEqual(leaked, [], path);
  }
});

test('metadata names the window and web view, whatever the label holds', kLimit, async () => {
  const windowLabel = 'mini';
  const webviewLabel = "x'); window.pwned = true; ('\\\u2028\"</script>";
  const view = await harness.openPage({ window: windowLabel, webview: webviewLabel });
  const seen = await view.page.evaluate(() => ({
    metadata: window.__TARNWICK_BRIDGE__.metadata,
    pwned: window.pwned,
  }));
  assert.deepEqual(seen.metadata, {
    currentWindow: { label: windowLabel },
    currentWebview: { label: webviewLabel },
  });
  assert.equal(seen.pwned, undefined);
  assert.deepEqual(view.pageErrors, []);
});

test('convertFileSrc encodes the path under the protocol host', kLimit, async () => {
  const view = await harness.openPage();
  const urls = await view.page.evaluate(() => {
    const bridge = window.__TARNWICK_BRIDGE__;
    return [bridge.convertFileSrc('C:\\a b.png'), bridge.convertFileSrc('/x/ü#?.txt', 'thumb')];
  });
  assert.deepEqual(urls, [
    'http://asset.localhost/C%3A%5Ca%20b.png',
    'http://thumb.localhost/%2Fx%2F%C3%BC%23%3F.txt',
  ]);
});

test('the callback registry runs, forgets and warns by id', kLimit, async () => {
  const view = await harness.openPage();
  const result = await view.page.evaluate(() => {
    const bridge = window.__TARNWICK_BRIDGE__;
    const calls = [];
    const once = bridge.transformCallback((data) => calls.push(['once', data]), true);
    const kept = bridge.transformCallback((data) => calls.push(['kept', data]));
    const removed = bridge.transformCallback((data) => calls.push(['removed', data]));
    const ids = [once, kept, removed];
    bridge.unregisterCallback(removed);
    bridge.runCallback(once, 1);
    bridge.runCallback(once, 2);
    bridge.runCallback(kept, 3);
    bridge.runCallback(kept, 4);
    bridge.runCallback(removed, 5);
    const withoutFunction = bridge.transformCallback(undefined, true);
    bridge.runCallback(withoutFunction, 6);
    return {
      ids,
      allUint32: ids.every((id) => Number.isInteger(id) && id >= 0 && id <= 0xffffffff),
      calls,
      registered: [once, kept, removed, withoutFunction].map((id) => bridge.callbacks.has(id)),
    };
  });
  assert.equal(result.allUint32, true);
  assert.equal(new Set(result.ids).size, 3);
  assert.deepEqual(result.calls, [['once', 1], ['kept', 3], ['kept', 4]]);
  assert.deepEqual(result.registered, [false, true, false, false]);
  const warnings = view.consoleMessages.filter((m) => m.type === 'warning').map((m) => m.text);
  assert.equal(warnings.length, 2);
  assert.match(warnings[0], new RegExp(`\\b${result.ids[0]}\\b.*reloaded`));
  assert.match(warnings[1], new RegExp(`\\b${result.ids[2]}\\b`));
});

test('two calls in flight hold four ids; settling one removes only its own', kLimit, async () => {
  const view = await harness.openPage();
  const result = await view.page.evaluate(async () => {
    const bridge = window.__TARNWICK_BRIDGE__;
    const before = new Set(bridge.callbacks.keys());
    const first = bridge.invoke('plugin:test|hold', { name: 'first' });
    const second = bridge.invoke('plugin:test|hold', { name: 'second' });
    const added = [...bridge.callbacks.keys()].filter((id) => !before.has(id));
    await bridge.invoke('plugin:test|release', { name: 'first' });
    const own = await first;  // the held call answers with its own callback ids
    const left = added.filter((id) => bridge.callbacks.has(id));
    await bridge.invoke('plugin:test|release', { name: 'second' });
    await second;
    return { added, own, left, afterBoth: added.filter((id) => bridge.callbacks.has(id)) };
  });
  assert.equal(new Set(result.added).size, 4);
  assert.ok(result.added.includes(result.own.callback) && result.added.includes(result.own.error));
  assert.deepEqual(
    result.left.sort(),
    result.added.filter((id) => id !== result.own.callback && id !== result.own.error).sort(),
  );
  assert.deepEqual(result.afterBoth, []);
});

test('a drawn id that a live callback holds is drawn again', kLimit, async () => {
  // A random source that repeats itself: 7, 7, 7, 8, 8, 9, ... A page replacing the source
  // later changes nothing.
  const view = await harness.openPage({
    preScript: `(() => {
      const draws = [7, 7, 7, 8, 8, 9, 9, 10];
      const real = crypto.getRandomValues.bind(crypto);
      crypto.getRandomValues = (array) => {
        real(array);
        for (let i = 0; i < array.length && draws.length > 0; i += 1) array[i] = draws.shift();
        return array;
      };
    })();`,
  });
  const result = await view.page.evaluate(async () => {
    const bridge = window.__TARNWICK_BRIDGE__;
    crypto.getRandomValues = (array) => array.fill(7);
    const before = new Set(bridge.callbacks.keys());
    const first = bridge.invoke('plugin:test|hold', { name: 'first' });
    const second = bridge.invoke('plugin:test|hold', { name: 'second' });
    const added = [...bridge.callbacks.keys()].filter((id) => !before.has(id));
    await bridge.invoke('plugin:test|release', { name: 'second' });
    await bridge.invoke('plugin:test|release', { name: 'first' });
    return { added, first: await first, second: await second };
  });
  assert.equal(new Set(result.added).size, 4);
  assert.ok(result.added.includes(7) && result.added.includes(8) && result.added.includes(9));
  assert.notDeepEqual(result.first, result.second);
  assert.ok(result.added.includes(result.first.callback));
  assert.ok(result.added.includes(result.second.callback));
});

test('an existing bridge object is kept', kLimit, async () => {
  const view = await harness.openPage({
    preScript: 'window.__TARNWICK_BRIDGE__ = { plugins: {}, mark: "kept" };',
  });
  const seen = await view.page.evaluate(() => ({
    mark: window.__TARNWICK_BRIDGE__.mark,
    invoke: typeof window.__TARNWICK_BRIDGE__.invoke,
  }));
  assert.deepEqual(seen, { mark: 'kept', invoke: 'function' });
  assert.deepEqual(await view.invoke('plugin:test|echo', 7), { ok: true, value: 7 });
});
