// Page-to-native round trips in Chromium: the bridge's invoke against a bare fetch to the same
// host that echoes without any bridge logic, measured in the same engine in the same run, in
// alternating rounds so that drift of the machine touches both sides alike.
//
// Cases: an empty command, and a 10 MB result (raw bytes, and JSON text). Prints the median
// time per call of each side and their ratio, with the verdict on the targets (at most 1.2
// times the bare fetch for the empty command, 1.3 times for 10 MB). Not a test: the exit code
// only says whether everything was measured.
//
// Run through the build (target bench_bridge_roundtrip), or by hand:
//   TARNWICK_BRIDGE_TEST_HOST=<built tarnwick_bridge_test_host> \
//     node bench/bridge/roundtrip.bench.mjs
import { startHarness } from '../../tests/browser/harness.mjs';

const kTenMegabytes = 10 * 1024 * 1024;

const kCases = [
  {
    name: 'empty command',
    bridge: { command: 'plugin:test|echo', payload: {} },
    baseline: { query: '', read: 'json' },
    expect: { kind: 'object' },
    calls: 100,
    rounds: 9,
    target: 1.2,
  },
  {
    name: '10 MB result, raw bytes',
    bridge: { command: 'plugin:test|bytes_of_length', payload: { length: kTenMegabytes } },
    baseline: { query: `?bytes=${kTenMegabytes}`, read: 'arrayBuffer' },
    expect: { kind: 'bytes', length: kTenMegabytes },
    calls: 1,
    rounds: 11,
    target: 1.3,
  },
  {
    name: '10 MB result, JSON',
    bridge: { command: 'plugin:test|json_of_length', payload: { length: kTenMegabytes } },
    baseline: { query: `?json=${kTenMegabytes}`, read: 'json' },
    expect: { kind: 'json', length: kTenMegabytes },
    calls: 1,
    rounds: 11,
    target: 1.3,
  },
];

// Runs `calls` sequential calls of one side in the page; returns milliseconds per call. Every
// result is checked, so that a side that fails fast cannot look fast.
function measureInPage(page, side, testCase) {
  return page.evaluate(async ({ side, testCase }) => {
    const { bridge, baseline, expect, calls } = testCase;
    const call = side === 'bridge'
      ? () => window.__TARNWICK_BRIDGE__.invoke(bridge.command, bridge.payload)
      : () => fetch(`http://ipc.localhost/__echo${baseline.query}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: '{}',
      }).then((response) => response[baseline.read]());
    const check = (value) => {
      if (expect.kind === 'object') return value !== null && typeof value === 'object';
      if (expect.kind === 'bytes') {
        return value instanceof ArrayBuffer && value.byteLength === expect.length;
      }
      // json_of_length: one string of length - 4 characters in an array.
      return Array.isArray(value) && value[0].length === expect.length - 4;
    };
    const start = performance.now();
    for (let i = 0; i < calls; i += 1) {
      const value = await call();
      if (!check(value)) throw new Error(`${side}: unexpected result in call ${i}`);
    }
    return (performance.now() - start) / calls;
  }, { side, testCase });
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

async function measureCase(page, testCase) {
  // One round of each side first, unrecorded: connections, preflight cache, JIT.
  await measureInPage(page, 'baseline', testCase);
  await measureInPage(page, 'bridge', testCase);
  const times = { baseline: [], bridge: [] };
  for (let round = 0; round < testCase.rounds; round += 1) {
    const order = round % 2 ? ['bridge', 'baseline'] : ['baseline', 'bridge'];
    for (const side of order) times[side].push(await measureInPage(page, side, testCase));
  }
  return { baseline: median(times.baseline), bridge: median(times.bridge) };
}

const harness = await startHarness();
let measuredAll = true;
try {
  const { page } = await harness.openPage();
  console.log('bridge round trip in Chromium, median time per call over alternating rounds:');
  for (const testCase of kCases) {
    try {
      const { baseline, bridge } = await measureCase(page, testCase);
      const ratio = bridge / baseline;
      const verdict = ratio <= testCase.target ? 'PASS' : 'FAIL';
      console.log(
        `  ${testCase.name.padEnd(24)} bare fetch ${baseline.toFixed(3).padStart(8)} ms, ` +
          `invoke ${bridge.toFixed(3).padStart(8)} ms, ratio ${ratio.toFixed(2)}x ` +
          `(target at most ${testCase.target}x: ${verdict})`,
      );
    } catch (error) {
      measuredAll = false;
      console.log(`  ${testCase.name.padEnd(24)} not measured: ${error.message}`);
    }
  }
} finally {
  await harness.close();
}
process.exitCode = measuredAll ? 0 : 1;
