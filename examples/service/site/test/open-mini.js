// Calls open_mini_window, "times" times in a row (default 1), "delay" milliseconds apart (default
// 500), and reports each outcome as "open-mini" with the call's number.
(async function () {
  "use strict";
  const times = Math.max(1, Number(window.testParam("times") || 1));
  const delay = Math.max(0, Number(window.testParam("delay") || 500));
  for (let call = 1; call <= times; call += 1) {
    if (call > 1) await new Promise((resolve) => setTimeout(resolve, delay));
    const bridge = window.__TARNWICK_BRIDGE__;
    try {
      const value = await bridge.invoke("open_mini_window");
      await window.report("open-mini", { call, ok: true, value: window.describeValue(value) });
    } catch (error) {
      await window.report("open-mini", { call, ok: false, error: window.describeValue(error) });
    }
  }
})();
