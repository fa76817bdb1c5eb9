// A page's listeners end with it. In the main window this page loads 52 times in a row (the
// count lives in sessionStorage): the first load listens for the close request, then reloads;
// the next 50 each listen for resizes, then reload; the last counts every listener id that the
// host names when it delivers a resize, whether this page knows the id or not, listens once for
// resizes itself and reports:
//   "listening-close"   the first load listens for the close request
//   "ready"             the last load listens; it never listens for the close request
//   "resize-delivered"  {ids}: the listener ids of the host's first resize delivery
//   "close-heard"       a close request reached a listener of this page (it should not)
(function () {
  "use strict";
  const bridge = window.__TARNWICK_BRIDGE__;
  const kResizeReloads = 50;
  const kCountKey = "tarnwick-listen-reload";
  const load = Number(sessionStorage.getItem(kCountKey) || "0");
  sessionStorage.setItem(kCountKey, String(load + 1));

  function listen(event, handler) {
    return bridge.invoke("plugin:event|listen", { event, target: { kind: "Any" }, handler });
  }

  async function main() {
    if (load === 0) {
      await listen("tarnwick:close-requested",
                   bridge.transformCallback(() => window.report("close-heard", {})));
      await window.report("listening-close", {});
      location.reload();
      return;
    }
    if (load <= kResizeReloads) {
      await listen("tarnwick:resize", bridge.transformCallback(() => {}));
      location.reload();
      return;
    }
    // One delivery names its ids in one go: report them once the batch has run.
    const delivered = [];
    let reported = false;
    const count = bridge.transformCallback((record) => {
      delivered.push(record.id);
      if (reported) return;
      reported = true;
      setTimeout(() => window.report("resize-delivered", { ids: delivered.slice() }), 0);
    });
    // Every id looked up under the resize event answers with the counting handler.
    const known = Object.create(null);
    const resize = new Proxy(known, {
      get: (target, id) => (id in target ? target[id] : { target: { kind: "Any" }, handlerId: count }),
    });
    const registry = Object.create(null);
    registry["tarnwick:resize"] = resize;
    window.__internal_unstable_listeners_object_id__ = registry;
    const id = await listen("tarnwick:resize", count);
    await window.report("ready", { load, id });
  }

  if (!bridge || typeof bridge.invoke !== "function") {
    window.report("listen-error", { error: "no bridge object in this page" });
  } else {
    main().catch((error) => window.report("listen-error", window.describeValue(error)));
  }
})();
