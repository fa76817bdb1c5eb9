// Shows a notification through the page's Notification function and reports what the page saw.
// Parameters:
//   title    the title (default "Alert")
//   body     the body text; absent: no body member
//   sound    the sound name; absent: no sound member
//   options  "none" calls Notification(title) without options
//   request  "1" awaits Notification.requestPermission() first
//   twice    "1" passes the same options object to a second call (which then throws a TypeError,
//            because the first call froze it)
(async function () {
  "use strict";
  const param = window.testParam;
  const available = typeof window.Notification === "function";
  const result = { available, permissionBefore: available ? window.Notification.permission : null };
  if (!available) {
    window.report("notify", result);
    return;
  }
  if (param("request") === "1") {
    try {
      result.requestAnswer = await window.Notification.requestPermission();
    } catch (error) {
      result.requestError = window.describeValue(error);
    }
  }
  const title = param("title") ?? "Alert";
  let options;
  if (param("options") !== "none") {
    options = {};
    if (param("body") !== null) options.body = param("body");
    if (param("sound") !== null) options.sound = param("sound");
  }
  const attempt = () => {
    try {
      const made = new window.Notification(title, options);
      return { ok: true, members: made ? Object.keys(made) : null };
    } catch (error) {
      return { ok: false, error: window.describeValue(error) };
    }
  };
  result.title = title;
  result.options = options === undefined ? null : { ...options };
  result.first = attempt();
  if (options !== undefined) {
    result.optionsFrozen = Object.isFrozen(options);
    result.optionsTitle = options.title ?? null;
  }
  if (param("twice") === "1") result.second = attempt();
  result.permissionAfter = window.Notification.permission;
  window.report("notify", result);
})();
