// Reads the cookie and the localStorage entry that cookie-set.js wrote (parameter name, default
// tarnwick_e2e) and reports them; null when absent.
(function () {
  "use strict";
  const name = window.testParam("name") || "tarnwick_e2e";
  let value = null;
  for (const part of document.cookie.split(";")) {
    const [key, ...rest] = part.trim().split("=");
    if (key && decodeURIComponent(key) === name) value = decodeURIComponent(rest.join("="));
  }
  let stored = null;
  try {
    stored = window.localStorage.getItem(name);
  } catch (error) {
    stored = { error: String(error) };
  }
  window.report("cookie-read", { name, value, cookies: document.cookie, stored });
})();
