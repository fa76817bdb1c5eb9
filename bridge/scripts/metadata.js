// Tells the page which window and web view it runs in.
(function () {
  Object.defineProperty(window.__TARNWICK_BRIDGE__, 'metadata', {
    value: {
      currentWindow: { label: __TEMPLATE_window_label__ },
      currentWebview: { label: __TEMPLATE_webview_label__ },
    },
  });
})();
