// Stores a value as a cookie and in localStorage, for a page in the other window to read.
// Parameters: name (default tarnwick_e2e), value (default a random token).
(function () {
  "use strict";
  const name = window.testParam("name") || "tarnwick_e2e";
  const value = window.testParam("value") || Math.random().toString(36).slice(2, 12);
  document.cookie = `${encodeURIComponent(name)}=${encodeURIComponent(value)}; path=/; max-age=86400; SameSite=Lax`;
  let stored = null;
  try {
    window.localStorage.setItem(name, value);
    stored = window.localStorage.getItem(name);
  } catch (error) {
    stored = { error: String(error) };
  }
  window.report("cookie-set", { name, value, cookies: document.cookie, stored });
})();
