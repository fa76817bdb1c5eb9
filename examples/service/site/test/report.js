// Helpers of the end-to-end test pages.
//   report(kind, data)   posts { kind, data, page, window, time } to the stand-in's /__report and
//                        resolves once it is stored; the line also appears in the page's #log.
//   testParam(name)      a query parameter of the page; when the stand-in serves the page in place
//                        of "/" or "/mini" it hands over the query as window.__standinQuery.
//   describeValue(value) a JSON-friendly form of a result or an error.
// Loading this file reports "page-loaded" and, from then on, uncaught errors and unhandled
// rejections ("page-error", "unhandled-rejection").
(function () {
  "use strict";

  const query = new URLSearchParams(
    typeof window.__standinQuery === "string" ? window.__standinQuery : window.location.search,
  );

  function bridge() {
    return window.__TARNWICK_BRIDGE__;
  }

  function windowLabel() {
    try {
      return bridge().metadata.currentWindow.label;
    } catch (_) {
      return null;
    }
  }

  function describeValue(value) {
    if (value instanceof Error) {
      return { name: value.name, message: value.message };
    }
    if (value === undefined) {
      return null;
    }
    try {
      return JSON.parse(JSON.stringify(value));
    } catch (_) {
      return String(value);
    }
  }

  function showLine(text) {
    const append = () => {
      const log = document.getElementById("log");
      if (!log) return;
      const line = document.createElement("div");
      line.textContent = text;
      log.append(line);
    };
    if (document.readyState === "loading") {
      document.addEventListener("DOMContentLoaded", append, { once: true });
    } else {
      append();
    }
  }

  function report(kind, data) {
    const body = JSON.stringify({
      kind: String(kind),
      data: describeValue(data),
      page: window.location.pathname,
      window: windowLabel(),
      time: Date.now(),
    });
    showLine(`${kind} ${JSON.stringify(describeValue(data))}`);
    return fetch("/__report", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body,
      keepalive: true,
    }).then(
      (response) => response.ok,
      () => navigator.sendBeacon("/__report", new Blob([body], { type: "application/json" })),
    );
  }

  // Calls a command through the bridge and reports { cmd, ok, value } or { cmd, ok, error }.
  function invokeAndReport(kind, cmd, payload) {
    const b = bridge();
    if (!b || typeof b.invoke !== "function") {
      return report(kind, { cmd, ok: false, error: "no bridge object in this page" });
    }
    let call;
    try {
      call = payload === undefined ? b.invoke(cmd) : b.invoke(cmd, payload);
    } catch (error) {
      return report(kind, { cmd, ok: false, error: describeValue(error), threw: true });
    }
    return call.then(
      (value) => report(kind, { cmd, ok: true, value: describeValue(value) }),
      (error) => report(kind, { cmd, ok: false, error: describeValue(error) }),
    );
  }

  window.report = report;
  window.testParam = (name) => query.get(name);
  window.describeValue = describeValue;
  window.invokeAndReport = invokeAndReport;

  window.addEventListener("error", (event) => {
    report("page-error", { message: event.message, source: event.filename, line: event.lineno });
  });
  window.addEventListener("unhandledrejection", (event) => {
    report("unhandled-rejection", describeValue(event.reason));
  });

  report("page-loaded", {
    href: window.location.href,
    query: query.toString(),
    isTarnwickDesktop: window.isTarnwickDesktop === true,
    hasBridge: !!bridge(),
  });
})();
