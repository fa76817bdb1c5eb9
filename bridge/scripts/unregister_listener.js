// Stops a page listener: unregisters its handler callback. The listener record stays; the host
// no longer delivers to it.
(function unregisterListener(event, eventId) {
  const registry = window['__internal_unstable_listeners_object_id__'];
  const listeners = registry && registry[event];
  const listener = listeners && listeners[eventId];
  if (listener) {
    window.__TARNWICK_BRIDGE__.unregisterCallback(listener.handlerId);
  }
})
