// Calls any command through the bridge and reports the outcome as "invoke".
// Parameters: cmd (required, e.g. plugin:app|version), payload (JSON text; absent: no payload).
(function () {
  "use strict";
  const cmd = window.testParam("cmd");
  if (!cmd) {
    window.report("invoke", { ok: false, error: "missing cmd parameter" });
    return;
  }
  const payloadText = window.testParam("payload");
  let payload;
  if (payloadText !== null) {
    try {
      payload = JSON.parse(payloadText);
    } catch (error) {
      window.report("invoke", { cmd, ok: false, error: "payload is not JSON: " + error.message });
      return;
    }
  }
  window.invokeAndReport("invoke", cmd, payload);
})();
