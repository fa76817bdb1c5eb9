// Keeps many calls in flight from its own window until the window goes away, so that the window
// is closed while calls are still on their way. First it fires a burst (event emits, window
// questions about its own window, open_mini_window, a few notifications), then, with the burst
// unanswered, asks for its own window to be closed and destroyed and calls window.close(); the
// outcomes are reported as "burst-close". From then on it fires a new burst every few
// milliseconds. Parameters:
//   size      calls per burst (default 60)
//   notices   notifications in all (default 4)
// Reports "burst-start" with an instance id (a fresh one per load) and "burst-progress"
// ({instance, sent, settled}) twice a second.
(function () {
  "use strict";
  const size = Math.max(1, Number(window.testParam("size") || 60));
  let notices = Math.max(0, Number(window.testParam("notices") || 4));
  const bridge = window.__TARNWICK_BRIDGE__;
  if (!bridge || typeof bridge.invoke !== "function") {
    window.report("burst-start", { error: "no bridge object in this page" });
    return;
  }
  const instance = `${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 8)}`;
  let sent = 0;
  let settled = 0;
  let serial = 0;

  const fire = (cmd, payload) => {
    sent += 1;
    let call;
    try {
      call = bridge.invoke(cmd, payload);
    } catch (_) {
      settled += 1;
      return;
    }
    call.then(
      () => { settled += 1; },
      () => { settled += 1; },
    );
  };

  const burst = () => {
    for (let k = 0; k < size; k += 1) {
      serial += 1;
      switch (serial % 6) {
        case 0: fire("plugin:window|inner_size", {}); break;
        case 1: fire("plugin:window|is_visible", {}); break;
        case 2: fire("plugin:window|title", {}); break;
        case 3:
          if (serial % 30 === 3) fire("open_mini_window");
          else fire("plugin:window|scale_factor", {});
          break;
        default: fire("plugin:event|emit", { event: "bad-input-burst", payload: serial });
      }
    }
    if (notices > 0) {
      notices -= 1;
      fire("plugin:notification|notify",
        { options: { title: `burst ${instance}`, body: `notice ${notices}` } });
    }
  };

  const settle = (promise) => promise.then(
    (value) => ({ ok: true, value: window.describeValue(value) }),
    (error) => ({ ok: false, error: window.describeValue(error) }),
  );

  window.report("burst-start", { instance, size });
  burst();
  // With the burst unanswered: close and destroy this window.
  const closing = settle(bridge.invoke("plugin:window|close", {}));
  const destroying = settle(bridge.invoke("plugin:window|destroy", {}));
  burst();
  let scriptClose;
  try {
    window.close();
    scriptClose = "returned";
  } catch (error) {
    scriptClose = window.describeValue(error);
  }
  Promise.all([closing, destroying]).then(([close, destroy]) => {
    window.report("burst-close", { instance, close, destroy, scriptClose });
  });
  setInterval(burst, 5);
  setInterval(() => window.report("burst-progress", { instance, sent, settled }), 500);
})();
