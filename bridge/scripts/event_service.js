// The event service's page object.
const unregisterListener = __RAW_unregister_listener_function__;
Object.defineProperty(window, '__TARNWICK_EVENTS__', {
  value: Object.freeze({ unregisterListener }),
});
