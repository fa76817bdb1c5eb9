(async function () {
  const bridge = window.__TARNWICK_BRIDGE__;
  const t = () => performance.now();
  const r = {};
  await new Promise((ok) => setTimeout(ok, 1500));
  const s = t(); let n = 0;
  const echo = window.webkit.messageHandlers.bareEcho;
  const text = JSON.stringify({
      cmd: "plugin:app|version", callback: 4000000000, error: 4000000001,
      options: { headers: {} }, payload: {}, invokeKey: "0123456789abcdef0123456789abcdef",
    });
  while (t() - s < 10000) { if (bridge) await bridge.invoke('plugin:app|version'); else await echo.postMessage(text); n++; }
  r.n = n;
  r.us = (t() - s) / n * 1000;
  window.report('probe', r);
})();
