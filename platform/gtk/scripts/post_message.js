// Runs before every other script of the page: window.ipc.postMessage(text) posts the text to the
// host through the web view's "ipc" message handler. The object is frozen and the property
// cannot be replaced.
(function () {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers ? handlers.ipc : undefined;
  const ipc = Object.freeze({
    postMessage(message) {
      (channel || window.webkit.messageHandlers.ipc).postMessage(String(message));
    },
  });
  Object.defineProperty(window, 'ipc', { value: ipc, writable: false, configurable: false });
})();
