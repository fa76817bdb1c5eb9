// Drives links-launch.html. Once the page has loaded it
//   - asks the open command for a file: link, which the link rule refuses, and reports the
//     outcome as "links-file";
//   - reports "links-layout": the centre of each target in CSS pixels of the viewport and the
//     resolved href and the target attribute of each anchor.
// Every click that reaches the window is reported as "link-click" with the target's id and
// whether its default action had been cancelled. The inner element of "stop-anchor" stops its
// clicks from going further up; it reports them itself, with "stopped": true.
// The "direct" button hands a raw link with blanks, both quotes, ";" and "$()" to the open
// command and reports the outcome as "links-direct"; the "with-firefox" button asks the open
// command to open a link with the program named "Firefox" and reports "links-with". The link
// is in both reports.
(function () {
  "use strict";
  const kRawLink = "https://quotes.example.test/a b \"c\" 'd'; echo $(id) && x=1";
  const kFileLink = "file:///etc/hostname";
  const kFirefoxLink = "https://quotes.example.test/stock?code=2330";

  const open = async (path, program) => {
    const payload = program === undefined ? { path } : { path, with: program };
    try {
      const value = await window.__TARNWICK_BRIDGE__.invoke("plugin:shell|open", payload);
      return { path, ok: true, value: window.describeValue(value) };
    } catch (error) {
      return { path, ok: false, error: window.describeValue(error) };
    }
  };

  const reportClick = (event, id, stopped) => {
    window.report("link-click", { id, defaultPrevented: event.defaultPrevented, stopped });
  };

  window.addEventListener("click", (event) => {
    const target = event.target instanceof Element ? event.target.closest("[id]") : null;
    reportClick(event, target ? target.id : null, false);
  });

  document.getElementById("stop-inside").addEventListener("click", (event) => {
    event.stopPropagation();
    reportClick(event, "stop-inside", true);
  });

  document.getElementById("direct").addEventListener("click", async () => {
    window.report("links-direct", await open(kRawLink));
  });

  document.getElementById("with-firefox").addEventListener("click", async () => {
    window.report("links-with", await open(kFirefoxLink, "Firefox"));
  });

  window.addEventListener("load", async () => {
    window.report("links-file", await open(kFileLink));
    const layout = {};
    const hrefs = {};
    const targets = {};
    for (const element of document.querySelectorAll(".lanes [id]")) {
      const box = element.getBoundingClientRect();
      layout[element.id] = {
        x: Math.round(box.left + box.width / 2),
        y: Math.round(box.top + box.height / 2),
      };
      if (element instanceof HTMLAnchorElement) {
        hrefs[element.id] = element.href;
        targets[element.id] = element.getAttribute("target");
      }
    }
    window.report("links-layout", { layout, hrefs, targets, devicePixelRatio: window.devicePixelRatio });
  });
})();
