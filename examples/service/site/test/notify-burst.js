// Raises `count` notifications at once (default 500), titled "burst 000", "burst 001", ... in
// that order: every notify call is sent before the first answer is awaited. Reports
// "notify-burst" with how many calls resolved with null and the rejections, if any.
(async function () {
  "use strict";
  const count = Number(window.testParam("count") || 500);
  const bridge = window.__TARNWICK_BRIDGE__;
  if (!bridge || typeof bridge.invoke !== "function") {
    window.report("notify-burst", { error: "no bridge object in this page" });
    return;
  }
  const width = String(count - 1).length;
  const calls = [];
  for (let i = 0; i < count; i++) {
    const title = `burst ${String(i).padStart(width, "0")}`;
    calls.push(bridge.invoke("plugin:notification|notify", { options: { title, body: `level ${i}` } }));
  }
  const outcomes = await Promise.allSettled(calls);
  const rejections = outcomes
    .filter((outcome) => outcome.status === "rejected")
    .map((outcome) => window.describeValue(outcome.reason));
  const resolvedNull = outcomes.filter(
    (outcome) => outcome.status === "fulfilled" && outcome.value === null).length;
  window.report("notify-burst", { count, resolvedNull, rejections: rejections.slice(0, 5) });
})();
