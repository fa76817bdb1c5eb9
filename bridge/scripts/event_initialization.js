// Defines the function through which the host delivers an event to page listeners: for each
// given listener id whose record exists, runs its handler with the event record, whose id field
// names the listener.
(function () {
  const bridge = window.__TARNWICK_BRIDGE__;
  Object.defineProperty(window, '__internal_unstable_listeners_function_id__', {
    value: (eventData, ids) => {
      const registry = window['__internal_unstable_listeners_object_id__'];
      const listeners = (registry && registry[eventData.event]) || [];
      for (const id of ids) {
        const listener = listeners[id];
        if (listener) {
          eventData.id = id;
          bridge.runCallback(listener.handlerId, eventData);
        }
      }
    },
  });
})();
