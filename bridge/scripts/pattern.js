// Publishes the deep-frozen pattern object, which tells the dispatch script how to route calls.
(function () {
  function deepFreeze(object) {
    for (const key of Reflect.ownKeys(object)) {
      const value = object[key];
      if (value !== null && typeof value === 'object') {
        deepFreeze(value);
      }
    }
    return Object.freeze(object);
  }
  Object.defineProperty(window.__TARNWICK_BRIDGE__, 'pattern', {
    value: deepFreeze(__TEMPLATE_pattern__),
  });
})();
