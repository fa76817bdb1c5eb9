// Asks for windows that would step outside the program's walls, then for one that may be built,
// and reports each outcome as "page-windows": { name, ok, value | error }. The last report has
// the name "done".
//   escape    a data folder that climbs out of the program's ("../../escape")
//   absolute  an absolute data folder
//   devtools  developer tools on
//   args      browser arguments that would open a debugging port
//   file      a file: page
//   named     a named folder inside the program's data folder: built
(async function () {
  "use strict";
  const bridge = window.__TARNWICK_BRIDGE__;
  const attempts = [
    ["escape", { label: "escape", url: "/", dataDirectory: "../../escape" }],
    ["absolute", { label: "absolute", url: "/", dataDirectory: "/tmp/tarnwick-e2e-absolute" }],
    ["devtools", { label: "devtools", url: "/", devtools: true }],
    ["args", { label: "args", url: "/", additionalBrowserArgs: "--remote-debugging-port=9222" }],
    ["file", { label: "file", url: "file:///etc/hostname" }],
    ["named", { label: "named", url: "/test/landed.html", dataDirectory: "charts" }],
  ];
  for (const [name, options] of attempts) {
    try {
      const value = await bridge.invoke("plugin:webview|create_webview_window", { options });
      await window.report("page-windows", { name, ok: true, value: window.describeValue(value) });
    } catch (error) {
      await window.report("page-windows", { name, ok: false, error: window.describeValue(error) });
    }
  }
  await window.report("page-windows", { name: "done" });
})();
