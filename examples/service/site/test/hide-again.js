// Hides its own window through plugin:window|hide, and once more each time the page becomes
// visible again after having been hidden, up to "times" calls in all (default 2). Each call is
// reported as "hide" with its number and outcome.
(function () {
  "use strict";
  const bridge = window.__TARNWICK_BRIDGE__;
  const times = Math.max(1, Number(window.testParam("times") || 2));
  let calls = 0;
  let hiddenSinceLastCall = false;

  async function hide() {
    calls += 1;
    hiddenSinceLastCall = false;
    const call = calls;
    try {
      const value = await bridge.invoke("plugin:window|hide", {});
      await window.report("hide", { call, ok: true, value: window.describeValue(value) });
    } catch (error) {
      await window.report("hide", { call, ok: false, error: window.describeValue(error) });
    }
  }

  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") {
      hiddenSinceLastCall = true;
    } else if (hiddenSinceLastCall && calls < times) {
      window.report("visible-again", { after: calls });
      hide();
    }
  });
  hide();
})();
