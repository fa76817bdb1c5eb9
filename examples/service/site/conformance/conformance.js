// Helpers of the conformance pages, loaded after /test/report.js. They talk to the stand-in's
// conformance API: a case's verdict, a timing figure and a request for the run's driver are
// reports (report.js), and /__conformance/state says where the run stands, so that a page
// loaded again mid-run (by a reload key, or after the service came back) goes on where the run
// is instead of starting over.
//   conformance.check(name, body)   runs body() unless the case already has a verdict; a body
//                                   that returns passes (its value is the detail), one that
//                                   throws fails with the error's message
//   conformance.ask(action, data)   a request for the driver: press keys, close a window, ...
(function () {
  "use strict";

  const bridge = () => window.__TARNWICK_BRIDGE__;
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  let known = { plan: [], verdicts: {}, actions: [] };

  function fail(text) {
    throw new Error(text);
  }

  function messageOf(error) {
    if (error instanceof Error) return error.message;
    return typeof error === "string" ? error : JSON.stringify(error);
  }

  async function state() {
    const response = await fetch("/__conformance/state", { cache: "no-store" });
    known = await response.json();
    return known;
  }

  async function reports(kind) {
    const response = await fetch(`/__reports?kind=${encodeURIComponent(kind)}`, { cache: "no-store" });
    return response.json();
  }

  // Runs probe() every tenth of a second until it gives something other than undefined, null
  // or false; fails with "no <what> within N s" when the time is up.
  async function waitFor(probe, ms, what) {
    const deadline = Date.now() + ms;
    for (;;) {
      const value = await probe();
      if (value !== undefined && value !== null && value !== false) return value;
      if (Date.now() > deadline) fail(`no ${what} within ${ms / 1000} s`);
      await sleep(100);
    }
  }

  // A promise that rejects with "<what> did not settle within N s" when the call hangs.
  function within(promise, ms, what) {
    let timer;
    const late = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`${what} did not settle within ${ms / 1000} s`)), ms);
    });
    return Promise.race([promise, late]).finally(() => clearTimeout(timer));
  }

  function verdict(name, ok, detail) {
    known.verdicts[name] = { ok, detail };
    return window.report("conformance-case", { name, ok, detail: detail === undefined ? null : detail });
  }

  async function check(name, body) {
    if (known.verdicts[name]) return known.verdicts[name].ok;
    try {
      const detail = await body();
      await verdict(name, true, detail === undefined ? null : detail);
      return true;
    } catch (error) {
      await verdict(name, false, messageOf(error));
      return false;
    }
  }

  function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
  }

  // The median time of one call, in milliseconds, from `samples` samples of `batch` calls made
  // one after the other: the engine's clock may move in whole milliseconds (WebKit coarsens
  // performance.now()), so one sample spans many calls.
  async function medianCall(call, samples = 15, batch = 20) {
    for (let n = 0; n < 5; n += 1) await call();
    const times = [];
    for (let n = 0; n < samples; n += 1) {
      const started = performance.now();
      for (let k = 0; k < batch; k += 1) await call();
      times.push((performance.now() - started) / batch);
    }
    return median(times);
  }

  // The engine's own reply-handler route (WebKitGTK) is there: small JSON calls take it.
  function replyRouteOffered() {
    return !!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tarnwickCall);
  }

  // A PNG of a 1620 x 1620 picture in one colour (rgb 10, 20, 30) with a white square at the
  // top-left corner: small to send, 10 497 600 bytes as RGBA.
  const kImageSide = 1620;
  async function testPng() {
    const canvas = document.createElement("canvas");
    canvas.width = kImageSide;
    canvas.height = kImageSide;
    const context = canvas.getContext("2d");
    context.fillStyle = "rgb(10, 20, 30)";
    context.fillRect(0, 0, kImageSide, kImageSide);
    context.fillStyle = "rgb(255, 255, 255)";
    context.fillRect(0, 0, 10, 10);
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
    return new Uint8Array(await blob.arrayBuffer());
  }

  // Fetches the 10 MB picture as RGBA through image|from_bytes and image|rgba, on the route
  // that `padding` (extra characters in the request) leads to; resolves with the time of the
  // rgba call. A padded request is larger than the reply handler takes, so it goes to the
  // command endpoint (or, once that failed, to the posted-message route).
  async function largeResult(png, padding) {
    const extra = padding ? { padding: "p".repeat(padding) } : {};
    const rid = await bridge().invoke("plugin:image|from_bytes", { bytes: png, ...extra });
    try {
      const started = performance.now();
      const pixels = await within(bridge().invoke("plugin:image|rgba", { rid, ...extra }), 60000,
        "image|rgba");
      const ms = performance.now() - started;
      const bytes = pixels instanceof ArrayBuffer ? new Uint8Array(pixels) : Uint8Array.from(pixels);
      const expected = kImageSide * kImageSide * 4;
      if (bytes.length !== expected) fail(`${bytes.length} bytes arrived, ${expected} expected`);
      const corner = Array.from(bytes.subarray(0, 4)).join(",");
      const inside = Array.from(bytes.subarray(expected - 4)).join(",");
      if (corner !== "255,255,255,255" || inside !== "10,20,30,255") {
        fail(`wrong pixels: corner ${corner}, last ${inside}`);
      }
      return ms;
    } finally {
      await bridge().invoke("plugin:resources|close", { rid }).catch(() => {});
    }
  }

  // A large call: an event emitted with a payload of `length` characters reaches a listener of
  // this page intact.
  async function largeCall(length, eventName) {
    const text = Array.from({ length }, (_, i) => String.fromCharCode(0x4e00 + (i % 2000))).join("");
    let heard;
    const arrived = new Promise((resolve) => {
      heard = resolve;
    });
    const handler = bridge().transformCallback((record) => heard(record.payload));
    const eventId = await bridge().invoke("plugin:event|listen",
      { event: eventName, target: { kind: "Any" }, handler });
    try {
      await within(bridge().invoke("plugin:event|emit", { event: eventName, payload: { text } }), 20000,
        "the emit");
      const payload = await within(arrived, 20000, "the event");
      if (!payload || payload.text !== text) fail("the payload arrived changed");
      return `${length} characters`;
    } finally {
      await bridge().invoke("plugin:event|unlisten", { event: eventName, eventId }).catch(() => {});
    }
  }

  window.conformance = {
    bridge,
    sleep,
    fail,
    messageOf,
    state,
    reports,
    waitFor,
    within,
    verdict,
    check,
    median,
    medianCall,
    replyRouteOffered,
    testPng,
    largeResult,
    largeCall,
    plan: (cases) => window.report("conformance-plan", { cases }),
    figure: (name, ms) => window.report("conformance-figure", { name, ms }),
    ask: (action, data) => window.report("conformance-action", { action, ...data }),
    known: () => known,
  };
})();
