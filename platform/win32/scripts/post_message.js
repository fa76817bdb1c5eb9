// Runs before every other script of the page: window.ipc.postMessage(text) posts the text to the
// host through WebView2's message channel. The channel's function is taken now, before page
// scripts run, so a page cannot hook it to read the messages; the object is frozen and the
// property cannot be replaced.
(function () {
  const channel = window.chrome && window.chrome.webview;
  const post = channel ? channel.postMessage.bind(channel) : undefined;
  const ipc = Object.freeze({
    postMessage(message) {
      if (post === undefined) {
        throw new Error('the message channel of the web view is missing');
      }
      post(String(message));
    },
  });
  Object.defineProperty(window, 'ipc', { value: ipc, writable: false, configurable: false });
})();
