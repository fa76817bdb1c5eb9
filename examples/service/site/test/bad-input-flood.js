// Floods the bridge: "count" event emits (default 20000) sent at once without waiting for any
// answer, with a command the page may not call after every "every" emits (default 100), taken in
// turn from a fixed list of refused ones. Reports "flood-progress" ({sent, resolved, rejected})
// every two seconds until every call is answered, then "flood": the counts, how many refused
// commands were sent and rejected, the first rejection of an emit (if any) and the time taken.
(function () {
  "use strict";
  const count = Math.max(1, Number(window.testParam("count") || 20000));
  const every = Math.max(1, Number(window.testParam("every") || 100));
  const refusedCommands = [
    "plugin:window|destroy",
    "plugin:window|close",
    "plugin:shell|execute",
    "no_such_command",
    "plugin:no-such-plugin|anything",
  ];
  const bridge = window.__TARNWICK_BRIDGE__;
  if (!bridge || typeof bridge.invoke !== "function") {
    window.report("flood", { error: "no bridge object in this page" });
    return;
  }
  const started = performance.now();
  const tally = {
    sent: 0, resolved: 0, rejected: 0, refusedSent: 0, refusedRejected: 0, thrown: 0,
  };
  let firstEmitError = null;
  let firstRefusal = null;
  let finished = false;
  let progress;

  const maybeFinish = () => {
    if (finished || tally.resolved + tally.rejected < tally.sent || !sending.done) return;
    finished = true;
    clearInterval(progress);
    window.report("flood", {
      ...tally,
      emits: count,
      firstEmitError,
      firstRefusal,
      ms: Math.round(performance.now() - started),
    });
  };

  const send = (cmd, payload, refused) => {
    tally.sent += 1;
    if (refused) tally.refusedSent += 1;
    let call;
    try {
      call = bridge.invoke(cmd, payload);
    } catch (error) {
      tally.thrown += 1;
      tally.rejected += 1;
      return;
    }
    call.then(
      () => {
        tally.resolved += 1;
        maybeFinish();
      },
      (error) => {
        tally.rejected += 1;
        if (refused) {
          tally.refusedRejected += 1;
          if (firstRefusal === null) firstRefusal = { cmd, error: window.describeValue(error) };
        } else if (firstEmitError === null) {
          firstEmitError = window.describeValue(error);
        }
        maybeFinish();
      },
    );
  };

  const sending = { done: false };
  progress = setInterval(() => {
    window.report("flood-progress",
      { sent: tally.sent, resolved: tally.resolved, rejected: tally.rejected, firstEmitError });
  }, 2000);
  for (let n = 0; n < count; n += 1) {
    send("plugin:event|emit", { event: "bad-input-flood", payload: n }, false);
    if (n % every === every - 1) {
      send(refusedCommands[Math.floor(n / every) % refusedCommands.length], {}, true);
    }
  }
  sending.done = true;
  maybeFinish();
})();
