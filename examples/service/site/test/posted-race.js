// Served from another origin than the service's, with a content-security policy that blocks the
// command endpoint, so the bridge sends its calls as posted messages. The page makes one call to
// get onto that route, then sends the window to the address in the "to" parameter (a slow
// address of the service origin, so the navigation stays in flight) and, while it is in flight,
// calls open_mini_window and plugin:notification|notify (title "race <n>") "calls" times, one
// every 50 ms. Reports:
//   "race-start"  {first}: the outcome of the first call
//   "race-call"   {n, cmd, ok, value | error}: the outcome of each call made while in flight
//   "race-sent"   {count}: every call has been sent
(function () {
  "use strict";
  const bridge = window.__TARNWICK_BRIDGE__;
  const to = window.testParam("to");
  const calls = Number(window.testParam("calls") || "20");

  function outcome(promise) {
    return promise.then(
      (value) => ({ ok: true, value: window.describeValue(value) }),
      (error) => ({ ok: false, error: window.describeValue(error) }),
    );
  }

  async function main() {
    const first = await outcome(bridge.invoke("plugin:notification|is_permission_granted"));
    await window.report("race-start", { first });
    window.location.assign(to);
    for (let n = 0; n < calls; n += 1) {
      await new Promise((resolve) => setTimeout(resolve, 50));
      const cmd = n % 2 === 0 ? "plugin:notification|notify" : "open_mini_window";
      const payload = n % 2 === 0 ? { options: { title: `race ${n}`, body: "posted" } } : {};
      outcome(bridge.invoke(cmd, payload)).then((result) =>
        window.report("race-call", { n, cmd, ...result }));
    }
    window.report("race-sent", { count: calls });
  }

  if (!bridge || !to) {
    window.report("race-start", { error: "no bridge object or no to parameter" });
  } else {
    main().catch((error) => window.report("page-error", window.describeValue(error)));
  }
})();
