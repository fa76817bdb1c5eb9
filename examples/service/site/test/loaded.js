// Reports "load-finished" once the page and everything it loads have arrived (the window's load
// event), with the wall-clock time in milliseconds, so a benchmark can measure how long a program
// took from its start to a loaded page.
(function () {
  "use strict";
  const send = () => window.report("load-finished", { at: Date.now() });
  if (document.readyState === "complete") {
    send();
  } else {
    window.addEventListener("load", () => setTimeout(send, 0), { once: true });
  }
})();
