// A page of another origin in a window that the main page built: the application's command and
// a service command are both refused. What it got goes to the stand-in as "conformance-foreign"
// (this origin is the same stand-in under another name).
(async function () {
  "use strict";
  const bridge = window.__TARNWICK_BRIDGE__;
  const outcome = (call) => call.then((value) => ({ value }), (error) => error);
  const within = (promise) => Promise.race([promise, new Promise((done) => setTimeout(() => done("no answer within 10 s"), 10000))]);
  if (!bridge) {
    window.report("conformance-foreign", { openMini: "no bridge", version: "no bridge" });
    return;
  }
  window.report("conformance-foreign", {
    openMini: await within(outcome(bridge.invoke("open_mini_window"))),
    version: await within(outcome(bridge.invoke("plugin:app|version"))),
  });
})();
