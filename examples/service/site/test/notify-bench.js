// Measures notify calls from the page against event emits, the cheapest command a page may
// call, in the same run, and against the permission probe (is_permission_granted), an
// asynchronous command that does nothing on its worker: notify beside the probe is what notify
// costs beyond the hop to the workers and back that every asynchronous command takes. Reports
// the figures as "notify-bench". Parameters:
//   rounds   latency samples of each command (default 30); the three take turns, so that all
//            meet the same conditions
//   batch    calls, one after the other, timed together as one sample (default 100): WebKit's
//            clock moves in whole milliseconds, so one sample must span many calls for the
//            rounding to stay small beside it
//   burst    calls of each command in a throughput run (default 400)
//   lanes    calls kept outstanding in a throughput run (default 16)
// Every notify call starts a delivery, so the later calls run with deliveries in flight.
(async function () {
  "use strict";
  const param = (name, fallback) => Number(window.testParam(name) || fallback);
  const rounds = param("rounds", 30);
  const batch = param("batch", 100);
  const burst = param("burst", 400);
  const lanes = param("lanes", 16);
  const bridge = window.__TARNWICK_BRIDGE__;
  if (!bridge || typeof bridge.invoke !== "function") {
    window.report("notify-bench", { error: "no bridge object in this page" });
    return;
  }
  const calls = {
    notify: (n) => bridge.invoke("plugin:notification|notify",
      { options: { title: `bench ${n}`, body: "price level reached" } }),
    emit: (n) => bridge.invoke("plugin:event|emit", { event: "tarnwick-bench", payload: n }),
    probe: () => bridge.invoke("plugin:notification|is_permission_granted"),
  };
  const now = () => performance.now();
  const quantile = (values, q) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  };

  // Calls per second with `lanes` calls outstanding until `burst` calls have been answered.
  const rate = async (call) => {
    let next = 0;
    const lane = async () => {
      while (next < burst) await call(next++);
    };
    const started = now();
    await Promise.all(Array.from({ length: lanes }, lane));
    return burst / ((now() - started) / 1000);
  };

  try {
    for (let n = 0; n < 20; n += 1) {
      await calls.emit(n);
      await calls.notify(n);
    }
    const samples = { notify: [], emit: [], probe: [] };
    for (let n = 0; n < rounds; n += 1) {
      for (const kind of n % 2 ? ["notify", "emit", "probe"] : ["probe", "emit", "notify"]) {
        const started = now();
        for (let k = 0; k < batch; k += 1) await calls[kind](n * batch + k);
        samples[kind].push((now() - started) / batch);
      }
    }
    // Each throughput run twice, in the order A B B A, and the better of the two.
    const emitFirst = await rate(calls.emit);
    const notifyFirst = await rate(calls.notify);
    const notifySecond = await rate(calls.notify);
    const emitSecond = await rate(calls.emit);
    const figures = {
      rounds,
      batch,
      burst,
      lanes,
      latencyMs: {
        notify: { median: quantile(samples.notify, 0.5), p90: quantile(samples.notify, 0.9) },
        emit: { median: quantile(samples.emit, 0.5), p90: quantile(samples.emit, 0.9) },
        probe: { median: quantile(samples.probe, 0.5), p90: quantile(samples.probe, 0.9) },
      },
      callsPerSecond: {
        notify: Math.max(notifyFirst, notifySecond),
        emit: Math.max(emitFirst, emitSecond),
      },
    };
    await window.report("notify-bench", figures);
  } catch (error) {
    window.report("notify-bench", { error: window.describeValue(error) });
  }
})();
