// Reports the notification permission as the page sees it: at first, the answer of
// requestPermission(), afterwards, and what happens on assigning to it.
(async function () {
  "use strict";
  const N = window.Notification;
  if (typeof N !== "function") {
    window.report("permission", { available: false });
    return;
  }
  const result = { available: true, initial: N.permission };
  try {
    result.answer = await N.requestPermission();
  } catch (error) {
    result.requestError = window.describeValue(error);
  }
  result.after = N.permission;
  try {
    N.permission = "granted";
    result.assignError = null;
  } catch (error) {
    result.assignError = window.describeValue(error);
  }
  result.afterAssign = N.permission;
  window.report("permission", result);
})();
