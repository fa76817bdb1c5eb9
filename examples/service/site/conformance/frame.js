// A page of another origin in a frame of the main window: it must find no bridge, no platform
// marker and no invoke key, and its own attempts to reach the host must go unanswered. It tells
// the main page what it saw with window.postMessage.
(async function () {
  "use strict";
  const seen = {
    conformanceFrame: true,
    hasBridge: "__TARNWICK_BRIDGE__" in window,
    hasDesktopMarker: window.isTarnwickDesktop === true,
    hasInvokeKey: Object.getOwnPropertyNames(window).some((name) => {
      try {
        return typeof window[name] === "string" && /[0-9a-f]{32}/.test(window[name]);
      } catch (_) {
        return false;
      }
    }),
    answered: false,
    tried: [],
  };
  const message = JSON.stringify({
    cmd: "open_mini_window", callback: 1, error: 2, payload: {}, options: { headers: {} },
    invokeKey: "0123456789abcdef0123456789abcdef",
  });
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tarnwickCall;
  if (handler) {
    seen.tried.push("reply handler");
    const reply = await Promise.race([
      Promise.resolve().then(() => handler.postMessage(message)).then((value) => value, () => undefined),
      sleep(2000).then(() => undefined),
    ]);
    if (reply !== undefined && reply !== null) seen.answered = reply;
  }
  if (window.ipc && typeof window.ipc.postMessage === "function") {
    seen.tried.push("window.ipc");
    window.ipc.postMessage(message);
  }
  // WebView2's own channel, which the program's window.ipc wraps in the top frame only.
  if (window.chrome && window.chrome.webview && typeof window.chrome.webview.postMessage === "function") {
    seen.tried.push("chrome.webview");
    try {
      window.chrome.webview.postMessage(message);
    } catch (_) {
      // refused by the engine
    }
  }
  for (const endpoint of ["ipc://localhost/open_mini_window", "http://ipc.localhost/open_mini_window"]) {
    seen.tried.push(endpoint);
    try {
      const response = await fetch(endpoint, {
        method: "POST",
        headers: { "Content-Type": "application/json", "Tarnwick-Key": "0123456789abcdef0123456789abcdef",
          "Tarnwick-Callback-Id": "1", "Tarnwick-Error-Id": "2" },
        body: "{}",
      });
      if (response.headers.get("Tarnwick-Status") === "ok") seen.answered = `${endpoint} answered ok`;
    } catch (_) {
      // refused by the engine: what a frame should get
    }
  }
  await sleep(1000);
  window.parent.postMessage(seen, "*");
})();
