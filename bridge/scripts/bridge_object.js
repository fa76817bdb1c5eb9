// Runs first in every document: marks the page as running inside the desktop program and
// creates the bridge object that the later scripts hang their members on. An existing bridge
// object is left in place.
(function () {
  Object.defineProperty(window, 'isTarnwickDesktop', { value: true });
  if (!Object.prototype.hasOwnProperty.call(window, '__TARNWICK_BRIDGE__')) {
    const bridge = {};
    Object.defineProperty(bridge, 'plugins', { value: {} });
    Object.defineProperty(window, '__TARNWICK_BRIDGE__', { value: bridge });
  }
})();
