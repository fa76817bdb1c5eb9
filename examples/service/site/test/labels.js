// Reports where the page runs: the window and web view labels from the bridge's metadata.
(function () {
  "use strict";
  const bridge = window.__TARNWICK_BRIDGE__;
  const metadata = bridge && bridge.metadata;
  window.report("labels", {
    window: metadata && metadata.currentWindow ? metadata.currentWindow.label : null,
    webview: metadata && metadata.currentWebview ? metadata.currentWebview.label : null,
    isTarnwickDesktop: window.isTarnwickDesktop === true,
    hasBridge: !!bridge,
    hasInvoke: !!bridge && typeof bridge.invoke === "function",
  });
})();
