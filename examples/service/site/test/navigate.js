// Sends the window to another address (parameter "to", absolute or relative), after reporting
// "navigate" with where it came from and where it goes.
(async function () {
  "use strict";
  const to = window.testParam("to");
  if (!to) {
    window.report("navigate", { ok: false, error: "missing to parameter" });
    return;
  }
  const target = new URL(to, window.location.href).href;
  await window.report("navigate", { ok: true, from: window.location.href, to: target });
  window.location.assign(target);
})();
