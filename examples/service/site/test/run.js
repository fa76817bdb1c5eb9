// Loads the test script named by the "script" parameter (/test/<name>.js) right after this one.
(function () {
  "use strict";
  const name = window.testParam("script");
  if (!name || !/^[a-z0-9][a-z0-9-]*$/.test(name)) {
    window.report("run-error", { script: name, error: "missing or malformed script name" });
    return;
  }
  document.addEventListener("DOMContentLoaded", () => {
    document.getElementById("script-name").textContent = name;
  });
  const script = document.createElement("script");
  script.src = `/test/${name}.js`;
  script.async = false;
  script.onerror = () => window.report("run-error", { script: name, error: "script not found" });
  document.head.append(script);
})();
