// The conformance run's mini-window page. Its content-security policy refuses the command
// endpoint, so every call the endpoint would carry falls back to the posted-message route: the
// large call, the 10 MB result and (where no reply handler takes small calls) the small call are
// checked there. It also answers the main window's ping event, reads the cookie the main page
// wrote, and keeps its window open when asked to close.
(async function () {
  "use strict";
  const C = window.conformance;
  const bridge = C.bridge();
  const reply = C.replyRouteOffered();
  const refused = [];
  document.addEventListener("securitypolicyviolation", (event) => refused.push(event.blockedURI));
  await C.state();
  if (!bridge) {
    await C.verdict("fallback-after-csp", false, "no bridge object in the mini page");
    return;
  }

  const listen = (event, callback) =>
    bridge.invoke("plugin:event|listen", { event, target: { kind: "Any" }, handler: bridge.transformCallback(callback) });
  await listen("conformance/ping", (record) => {
    bridge.invoke("plugin:event|emit", { event: "conformance/pong", payload: { ping: record.payload.ping, from: "mini" } });
  });
  await listen("tarnwick:close-requested", () => window.report("conformance-close-requested", {}));
  let cookie = null;
  for (const part of document.cookie.split(";")) {
    const [name, ...rest] = part.trim().split("=");
    if (name === "tarnwick_conformance") cookie = rest.join("=");
  }
  await window.report("conformance-cookie", { cookie, stored: window.localStorage.getItem("tarnwick_conformance") });
  await window.report("conformance-mini-ready", { label: bridge.metadata.currentWindow.label });

  // The first call the endpoint would carry meets the policy and goes again as a posted message.
  await C.check("fallback-after-csp", async () => {
    const version = await C.within(bridge.invoke("plugin:app|version", { padding: "p".repeat(70000) }), 15000,
      "the first call after the refusal");
    if (typeof version !== "string") C.fail(`plugin:app|version gave ${JSON.stringify(version)}`);
    await C.sleep(200);
    if (!refused.some((uri) => /ipc/.test(uri))) C.fail(`the policy refused ${JSON.stringify(refused)}, not the endpoint`);
    return `the policy refused ${refused.find((uri) => /ipc/.test(uri))}; the call completed`;
  });

  if (!reply) {
    await C.check("small-call-posted", async () => {
      const call = () => bridge.invoke("plugin:app|version");
      const version = await C.within(call(), 10000, "the call");
      if (typeof version !== "string") C.fail(`plugin:app|version gave ${JSON.stringify(version)}`);
      const ms = await C.medianCall(call);
      await C.figure("small call, posted route (median of 15 batches of 20)", ms);
      return `median ${ms.toFixed(2)} ms`;
    });
  }

  await C.check("large-call-posted", () => C.largeCall(200000, "conformance/large-mini"));

  await C.check("large-result-posted", async () => {
    const ms = await C.largeResult(await C.testPng(), 70000);
    await C.figure("10 MB result, posted route", ms);
    return `${ms.toFixed(0)} ms`;
  });
})();
