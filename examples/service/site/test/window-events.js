// The window events the program emits by itself when the desktop changes around the window:
// the system theme, the scale factor, and files dragged over the window. Listens for each and
// reports it to the stand-in:
//   "listening"     {innerSize, devicePixelRatio} once every listener is registered
//   "theme-changed" {payload}
//   "scale-change"  {payload, devicePixelRatio, innerWidth, innerHeight}, once the page's device
//                   pixel ratio is the new scale factor (or after 5 s), so that innerWidth and
//                   innerHeight are the logical size at that scale
//   "drag-enter", "drag-over", "drag-drop", "drag-leave" {payload}
// Drag-over events come many a second; only the first of each drag is reported. The "role"
// parameter says which window the page is in: "main" (default) opens the mini window, which
// holds this page with role=mini, once it listens.
(function () {
  "use strict";
  const bridge = window.__TARNWICK_BRIDGE__;
  const role = window.testParam("role") || "main";
  let overReported = false;

  function listen(event, callback) {
    const handler = bridge.transformCallback(callback);
    return bridge.invoke("plugin:event|listen", { event, target: { kind: "Any" }, handler });
  }

  async function main() {
    await listen("tarnwick:theme-changed", (record) => {
      window.report("theme-changed", { payload: record.payload });
    });
    await listen("tarnwick:scale-change", async (record) => {
      const scale = record.payload && record.payload.scaleFactor;
      for (let waited = 0; waited < 5000 && window.devicePixelRatio !== scale; waited += 50) {
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      window.report("scale-change", {
        payload: record.payload,
        devicePixelRatio: window.devicePixelRatio,
        innerWidth: window.innerWidth,
        innerHeight: window.innerHeight,
      });
    });
    await listen("tarnwick:drag-enter", (record) => {
      overReported = false;
      window.report("drag-enter", { payload: record.payload });
    });
    await listen("tarnwick:drag-over", (record) => {
      if (overReported) return;
      overReported = true;
      window.report("drag-over", { payload: record.payload });
    });
    await listen("tarnwick:drag-drop", (record) => {
      window.report("drag-drop", { payload: record.payload });
    });
    await listen("tarnwick:drag-leave", (record) => {
      window.report("drag-leave", { payload: record.payload });
    });
    const innerSize = await bridge.invoke("plugin:window|inner_size", {});
    await window.report("listening", { innerSize, devicePixelRatio: window.devicePixelRatio });
    if (role === "main") {
      await bridge.invoke("open_mini_window").catch((error) => {
        window.report("listen-error", window.describeValue(error));
      });
    }
  }

  if (!bridge || typeof bridge.invoke !== "function") {
    window.report("listening", { error: "no bridge object in this page" });
  } else {
    main().catch((error) => window.report("listen-error", window.describeValue(error)));
  }
})();
