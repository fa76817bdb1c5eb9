// The bridge object's callback registry, invoke and convertFileSrc.
(function () {
  const bridge = window.__TARNWICK_BRIDGE__;
  const osName = __TEMPLATE_os_name__;
  const protocolScheme = __TEMPLATE_protocol_scheme__;

  // Callback id -> wrapper function.
  const callbacks = new Map();

  // Taken before any page script runs, like the transport's fetch.
  const getRandomValues = window.crypto.getRandomValues.bind(window.crypto);

  // Random ids are drawn many at a time: one call into the engine's generator serves 32 calls.
  const drawn = new Uint32Array(64);
  let nextDrawn = drawn.length;

  // A random id that no live callback holds: with thousands of calls in flight a bare 32-bit draw
  // clashes now and then, and a clash would hand one call's answer to another and leave that
  // one waiting for ever, so a clashing draw is drawn again.
  function randomId() {
    let id;
    do {
      if (nextDrawn === drawn.length) {
        getRandomValues(drawn);
        nextDrawn = 0;
      }
      id = drawn[nextDrawn];
      nextDrawn += 1;
    } while (callbacks.has(id));
    return id;
  }

  function transformCallback(callback, once = false) {
    const id = randomId();
    callbacks.set(id, (data) => {
      if (once) {
        unregisterCallback(id);
      }
      return callback && callback(data);
    });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, data) {
    const callback = callbacks.get(id);
    if (callback) {
      callback(data);
    } else {
      console.warn(
        `Tarnwick: no callback is registered under id ${id}. This happens when the page was ` +
          'reloaded while a native operation was still running.',
      );
    }
  }

  // Sending steps that wait for ipc to appear, and the timer that polls for it.
  const waiting = [];
  let waitTimer = null;

  function whenIpcReady(step) {
    if (bridge.ipc) {
      step();
      return;
    }
    waiting.push(step);
    if (waitTimer === null) {
      waitTimer = setInterval(() => {
        if (!bridge.ipc) {
          return;
        }
        clearInterval(waitTimer);
        waitTimer = null;
        for (const queued of waiting.splice(0)) {
          queued();
        }
      }, 50);
    }
  }

  function invoke(cmd, payload = {}, options) {
    return new Promise((resolve, reject) => {
      // The call's two callbacks, registered directly (one function each, not a wrapper around
      // one): whichever runs removes both first.
      const callback = randomId();
      callbacks.set(callback, (data) => {
        callbacks.delete(callback);
        callbacks.delete(error);
        resolve(data);
      });
      const error = randomId();
      callbacks.set(error, (data) => {
        callbacks.delete(callback);
        callbacks.delete(error);
        reject(data);
      });
      const message = { cmd, callback, error, payload, options };
      if (bridge.ipc) {
        bridge.ipc(message);
      } else {
        whenIpcReady(() => bridge.ipc(message));
      }
    });
  }

  function convertFileSrc(filePath, protocol = 'asset') {
    const path = encodeURIComponent(filePath);
    if (osName === 'windows') {
      return `${protocolScheme}://${protocol}.localhost/${path}`;
    }
    return `${protocol}://localhost/${path}`;
  }

  Object.defineProperty(bridge, 'convertFileSrc', { value: convertFileSrc });
  Object.defineProperty(bridge, 'transformCallback', { value: transformCallback });
  Object.defineProperty(bridge, 'unregisterCallback', { value: unregisterCallback });
  Object.defineProperty(bridge, 'runCallback', { value: runCallback });
  Object.defineProperty(bridge, 'callbacks', { value: callbacks });
  Object.defineProperty(bridge, 'invoke', { value: invoke });
})();
