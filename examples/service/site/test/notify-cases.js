// Shows a fixed set of notifications, one for each rule of what reaches the desktop, and reports
// what the page saw as "notify-cases". Every notification the desktop should show has a title
// that begins with "case " so that the end-to-end test can tell them apart in any order; the
// two with U+0001 in the title and body arrive with that character removed.
//
//   case plain        new Notification(title) without options: silent
//   case markup       a body with & < > " ' and sound "Default": the server's own sound
//   case lower        sound "default": matched exactly, so silent
//   case alarm        sound "Alarm5"
//   (no title)        the notify command with options {}: the product name as the title
//   case control      new Notification with U+0001 in the title and body, and the same through
//   case direct       the notify command, whose answer the page waits for
(async function () {
  "use strict";
  const bridge = window.__TARNWICK_BRIDGE__;
  const result = {
    available: typeof window.Notification === "function",
    hasBridge: !!bridge && typeof bridge.invoke === "function",
  };
  if (!result.available || !result.hasBridge) {
    window.report("notify-cases", result);
    return;
  }
  result.permissionBefore = window.Notification.permission;

  // What a Notification call gives back, or the error it threw.
  const show = (title, options) => {
    try {
      const made = options === undefined ? new window.Notification(title)
        : new window.Notification(title, options);
      return { ok: true, members: made ? Object.keys(made) : null };
    } catch (error) {
      return { ok: false, error: window.describeValue(error) };
    }
  };
  // The settled outcome of a notify command called directly.
  const notify = async (options) => {
    try {
      const value = await bridge.invoke("plugin:notification|notify", { options });
      return { ok: true, value: window.describeValue(value) };
    } catch (error) {
      return { ok: false, error: window.describeValue(error) };
    }
  };

  result.markupBody = "Fish & chips <b>\"quoted\"</b> 'single' &amp;";
  result.calls = {
    plain: show("case plain"),
    markup: show("case markup", { body: result.markupBody, sound: "Default" }),
    lower: show("case lower", { sound: "default" }),
    alarm: show("case alarm", { sound: "Alarm5" }),
    controlTitle: show("case control\u0001 title", { body: "body\u0001 one" }),
  };
  result.untitled = await notify({});
  result.controlTitleDirect = await notify({ title: "case direct\u0001 control", body: "body\u0001 two" });
  result.permissionAfter = window.Notification.permission;
  window.report("notify-cases", result);
})();
