// Times calls from the page and reports the figures as "call-bench". In the program it times a
// small call (plugin:app|version) on the route the web view offers, the same call on the
// command endpoint (an empty raw body sends it there), and, for a 1620x1620 RGBA image,
// image|new with the pixels as raw bytes and as a JSON byte array against image|rgba returning
// the same image. In the bare WebKitGTK program (no bridge object; its "bareEcho" handler
// answers each message with itself) it times the bare script message with reply, with a
// message as long as the program's, and reports "call-bench-bare". Parameters:
//   rounds   latency samples of each small call (default 30); the kinds alternate
//   batch    calls, one after the other, timed together as one sample (default 250): the
//            engine's clock moves in whole milliseconds (WebKit coarsens performance.now()), so
//            one sample must span many calls for the rounding to stay well under 1% of it
//   images   samples of each image call (default 3)
(async function () {
  "use strict";
  const param = (name, fallback) => Number(window.testParam(name) || fallback);
  const rounds = param("rounds", 30);
  const batch = param("batch", 250);
  const images = param("images", 3);
  const now = () => performance.now();
  const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
  };
  // Each sample starts once the work the previous one left behind (the engine's cleanup after
  // a batch of fetches, say) has run, so that it weighs on neither kind.
  const settle = () => new Promise((done) => setTimeout(done, 30));
  const sample = async (call) => {
    await settle();
    const started = now();
    for (let k = 0; k < batch; k += 1) await call();
    return (now() - started) / batch;
  };

  const bridge = window.__TARNWICK_BRIDGE__;
  const handlers = window.webkit && window.webkit.messageHandlers;
  if (!bridge) {
    const echo = handlers && handlers.bareEcho;
    if (!echo) {
      window.report("call-bench-bare", { error: "neither a bridge object nor a bareEcho handler" });
      return;
    }
    // As long as the program's message for plugin:app|version.
    const text = JSON.stringify({
      cmd: "plugin:app|version", callback: 4000000000, error: 4000000001,
      options: { headers: {} }, payload: {}, invokeKey: "0123456789abcdef0123456789abcdef",
    });
    try {
      for (let n = 0; n < 50; n += 1) await echo.postMessage(text);
      const samples = [];
      for (let n = 0; n < rounds; n += 1) samples.push(await sample(() => echo.postMessage(text)));
      await window.report("call-bench-bare", { rounds, batch, replyMs: median(samples) });
    } catch (error) {
      window.report("call-bench-bare", { error: window.describeValue(error) });
    }
    return;
  }

  const size = 1620;
  const headers = { "Tarnwick-Image-Width": String(size), "Tarnwick-Image-Height": String(size) };
  const calls = {
    small: () => bridge.invoke("plugin:app|version"),
    endpoint: () => bridge.invoke("plugin:app|version", new Uint8Array(0)),
  };
  try {
    for (let n = 0; n < 50; n += 1) {
      await calls.small();
      await calls.endpoint();
    }
    const samples = { small: [], endpoint: [] };
    for (let n = 0; n < rounds; n += 1) {
      for (const kind of n % 2 ? ["small", "endpoint"] : ["endpoint", "small"]) {
        samples[kind].push(await sample(calls[kind]));
      }
    }

    const pixels = new Uint8Array(size * size * 4).map((_, i) => (i * 31) % 256);
    const timed = async (call) => {
      const started = now();
      const value = await call();
      return { ms: now() - started, value };
    };
    const close = (rid) => bridge.invoke("plugin:resources|close", { rid });
    const image = { newRaw: [], newJson: [], rgba: [] };
    for (let n = 0; n < images; n += 1) {
      const raw = await timed(() => bridge.invoke("plugin:image|new", pixels, { headers }));
      image.newRaw.push(raw.ms);
      const back = await timed(() => bridge.invoke("plugin:image|rgba", { rid: raw.value }));
      image.rgba.push(back.ms);
      if (back.value.byteLength !== pixels.length) throw new Error("image|rgba: wrong length");
      await close(raw.value);
      const json = await timed(() =>
        bridge.invoke("plugin:image|new", { rgba: pixels, width: size, height: size }));
      image.newJson.push(json.ms);
      await close(json.value);
    }
    await window.report("call-bench", {
      rounds,
      batch,
      images,
      smallMs: median(samples.small),
      endpointMs: median(samples.endpoint),
      imageMs: { newRaw: median(image.newRaw), newJson: median(image.newJson), rgba: median(image.rgba) },
    });
  } catch (error) {
    window.report("call-bench", { error: window.describeValue(error) });
  }
})();
