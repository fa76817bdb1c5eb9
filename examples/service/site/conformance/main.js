// The conformance run's main-window page: runs the cases that start in the main window, in
// order, and posts the run's plan first. The cases of the mini window (mini.js) and of the
// driver (toasts, and on Windows scale and frame) are named in the plan too, so the stand-in
// waits for them. Loaded again mid-run (a reload key, the service coming back), it goes on with
// the first case without a verdict.
(async function () {
  "use strict";
  const C = window.conformance;
  const bridge = C.bridge();
  const origin = window.location.origin;
  // The same stand-in under another origin: "localhost" instead of "127.0.0.1".
  const foreignOrigin = origin.replace("//127.0.0.1:", "//localhost:");
  const reply = C.replyRouteOffered();
  const routes = reply ? ["reply", "endpoint"] : ["endpoint"];
  const reloadKeys = ["F5", "ctrl+r", "ctrl+shift+r", "ctrl+F5"];
  const miniCases = reply
    ? ["large-call-posted", "large-result-posted"]
    : ["small-call-posted", "large-call-posted", "large-result-posted"];
  const plan = [
    "bridge-present",
    "invoke-key-hidden",
    ...routes.map((route) => `small-call-${route}`),
    "large-call-endpoint",
    ...routes.map((route) => `large-result-${route}`),
    "channel-end-record",
    "channel-bad-reference",
    "iframe-refused",
    "foreign-window-refused",
    "open-mini-twice",
    ...miniCases,
    "fallback-after-csp",
    "events-both-windows",
    "cookies-shared",
    "close-request-veto",
    "link-blank-launcher",
    "toast-sent",
    "toast-arrived",
    ...reloadKeys.map((key) => `reload-${key}`),
    "offline-return",
  ];

  const state = await C.state();
  if (!bridge) {
    await C.plan(plan);
    await C.verdict("bridge-present", false, "no window.__TARNWICK_BRIDGE__ in the main page");
    return;
  }
  await C.plan(plan);
  const actionFor = (name) => state.actions.find((action) => action.expect === name);
  const smallCall = {
    reply: () => bridge.invoke("plugin:app|version"),
    // An empty raw body is not JSON: it goes to the command endpoint on every engine.
    endpoint: () => bridge.invoke("plugin:app|version", new Uint8Array(0)),
  };

  // ---- this page came back after a reload key or the outage -------------------------------
  for (const name of [...reloadKeys.map((key) => `reload-${key}`), "offline-return"]) {
    const asked = actionFor(name);
    if (asked && !state.verdicts[name]) {
      await C.verdict(name, true, name === "offline-return"
        ? "the page came back by itself after the service returned"
        : "the page was loaded again");
    }
  }

  await C.check("bridge-present", async () => {
    if (window.isTarnwickDesktop !== true) C.fail("window.isTarnwickDesktop is not true");
    const label = bridge.metadata.currentWindow.label;
    if (label !== "main") C.fail(`the window label is ${label}`);
    return `version ${await bridge.invoke("plugin:app|version")}`;
  });

  await C.check("invoke-key-hidden", async () => {
    // Hooks where page code could see a header or message text, then a call on every route.
    const seen = [];
    const keep = (value) => seen.push(typeof value === "string" ? value : JSON.stringify(value));
    const originalFetch = window.fetch;
    window.fetch = function (resource, init) {
      keep(String(resource));
      if (init && init.headers) keep(init.headers instanceof Headers ? [...init.headers] : init.headers);
      return originalFetch.apply(this, arguments);
    };
    const originalSet = Headers.prototype.set;
    const originalAppend = Headers.prototype.append;
    Headers.prototype.set = function (name, value) {
      keep(`${name}: ${value}`);
      return originalSet.call(this, name, value);
    };
    Headers.prototype.append = function (name, value) {
      keep(`${name}: ${value}`);
      return originalAppend.call(this, name, value);
    };
    const originalHeader = XMLHttpRequest.prototype.setRequestHeader;
    XMLHttpRequest.prototype.setRequestHeader = function (name, value) {
      keep(`${name}: ${value}`);
      return originalHeader.call(this, name, value);
    };
    try {
      for (const route of routes) await smallCall[route]();
    } finally {
      window.fetch = originalFetch;
      Headers.prototype.set = originalSet;
      Headers.prototype.append = originalAppend;
      XMLHttpRequest.prototype.setRequestHeader = originalHeader;
    }
    const places = [];
    for (const name of Object.getOwnPropertyNames(bridge)) {
      try {
        places.push(`${name}=${typeof bridge[name] === "function" ? "" : JSON.stringify(bridge[name])}`);
      } catch (_) {
        // a member that cannot be written out holds no text
      }
    }
    for (const name of Object.getOwnPropertyNames(window)) {
      try {
        if (typeof window[name] === "string") places.push(window[name]);
      } catch (_) {
        // a member that refuses to be read
      }
    }
    const key = /[0-9a-f]{32}/;
    const leaked = [...seen, ...places, document.documentElement.outerHTML].find((text) => key.test(text));
    if (leaked) C.fail(`a text the page can read holds a key: ${leaked.slice(0, 120)}`);
    if (seen.some((text) => /tarnwick-key/i.test(text))) C.fail("a page hook saw the Tarnwick-Key header");
    return `${seen.length} hooked texts and ${places.length} page texts hold no key`;
  });

  for (const route of routes) {
    await C.check(`small-call-${route}`, async () => {
      const version = await C.within(smallCall[route](), 10000, "the call");
      if (typeof version !== "string" || !version) C.fail(`plugin:app|version gave ${JSON.stringify(version)}`);
      const ms = await C.medianCall(smallCall[route]);
      await C.figure(`small call, ${route} route (median of 15 batches of 20)`, ms);
      return `median ${ms.toFixed(2)} ms`;
    });
  }

  await C.check("large-call-endpoint", () => C.largeCall(200000, "conformance/large-main"));

  let png;
  for (const route of routes) {
    await C.check(`large-result-${route}`, async () => {
      png = png || (await C.testPng());
      const ms = await C.largeResult(png, route === "reply" ? 0 : 70000);
      await C.figure(`10 MB result, ${route} route`, ms);
      return `${ms.toFixed(0)} ms`;
    });
  }

  await C.check("channel-end-record", async () => {
    // A menu entry holds its handler's channel; closing the entry lets go of it.
    let ended;
    const end = new Promise((resolve) => {
      ended = resolve;
    });
    const id = bridge.transformCallback((record) => {
      if (record && record.end) ended(record);
    });
    const [rid] = await bridge.invoke("plugin:menu|new",
      { kind: "MenuItem", options: { text: "conformance" }, handler: `__CHANNEL__:${id}` });
    await bridge.invoke("plugin:resources|close", { rid });
    const record = await C.within(end, 10000, "the channel's end record");
    if (record.index !== 0) C.fail(`the channel gave ${JSON.stringify(record)}`);
    return "{end: true, index: 0} once the menu entry was closed";
  });

  await C.check("channel-bad-reference", async () => {
    const expected = "invalid args `handler` for command `register_listener`: invalid channel value " +
      "`__CHANNEL__:x`, expected a string in the `__CHANNEL__:ID` format";
    const outcome = await bridge.invoke("plugin:app|register_listener", { event: "conformance", handler: "__CHANNEL__:x" })
      .then((value) => ({ value }), (error) => ({ error }));
    if (outcome.error !== expected) C.fail(`got ${JSON.stringify(outcome)}`);
    return "refused";
  });

  await C.check("iframe-refused", async () => {
    const frame = document.createElement("iframe");
    frame.src = `${foreignOrigin}/conformance/frame.html`;
    const answer = new Promise((resolve) => {
      window.addEventListener("message", (event) => {
        if (event.origin === foreignOrigin && event.data && event.data.conformanceFrame) resolve(event.data);
      });
    });
    document.body.append(frame);
    const seen = await C.within(answer, 20000, "the frame's answer");
    frame.remove();
    if (seen.hasBridge || seen.hasDesktopMarker || seen.hasInvokeKey) C.fail(`the frame sees ${JSON.stringify(seen)}`);
    if (seen.answered) C.fail(`the frame's own message was answered: ${JSON.stringify(seen)}`);
    const windows = await bridge.invoke("plugin:window|get_all_windows");
    if (windows.includes("mini")) C.fail("a mini window opened");
    return `bridge ${seen.hasBridge}, messages ${seen.tried}`;
  });

  await C.check("foreign-window-refused", async () => {
    await bridge.invoke("plugin:webview|create_webview_window", {
      options: {
        label: "foreign",
        url: `${foreignOrigin}/conformance/foreign.html`,
        title: "Tarnwick conformance foreign",
        width: 400,
        height: 300,
      },
    });
    const found = await C.waitFor(async () => (await C.reports("conformance-foreign"))[0], 20000,
      "report from the foreign window");
    const expected = {
      openMini: "Command open_mini_window not allowed by ACL",
      version: "Command plugin:app|version not allowed by ACL",
    };
    for (const [name, text] of Object.entries(expected)) {
      if (found.data[name] !== text) C.fail(`${name}: ${JSON.stringify(found.data[name])}, expected ${text}`);
    }
    const windows = await bridge.invoke("plugin:window|get_all_windows");
    if (windows.includes("mini")) C.fail("a mini window opened");
    return "both refused";
  });

  // The cookie the mini window's page reads.
  const token = `c${Math.random().toString(36).slice(2, 12)}`;
  if (!C.known().verdicts["cookies-shared"]) {
    document.cookie = `tarnwick_conformance=${token}; path=/; max-age=3600; SameSite=Lax`;
    window.localStorage.setItem("tarnwick_conformance", token);
  }

  await C.check("open-mini-twice", async () => {
    const first = await bridge.invoke("open_mini_window");
    await C.waitFor(async () => (await C.reports("conformance-mini-ready")).length > 0, 30000,
      "ready report from the mini page");
    const second = await bridge.invoke("open_mini_window");
    if (first !== null || second !== null) C.fail(`the calls gave ${JSON.stringify([first, second])}`);
    const windows = await bridge.invoke("plugin:window|get_all_windows");
    if (windows.filter((label) => label === "mini").length !== 1) C.fail(`windows ${JSON.stringify(windows)}`);
    await C.sleep(1000);
    const loads = (await C.reports("conformance-mini-ready")).length;
    if (loads !== 1) C.fail(`the mini page loaded ${loads} times`);
    return `windows ${windows.join(", ")}`;
  });

  await C.check("events-both-windows", async () => {
    const ping = `p${Math.random().toString(36).slice(2)}`;
    let heard;
    const pong = new Promise((resolve) => {
      heard = resolve;
    });
    const handler = bridge.transformCallback((record) => {
      if (record.payload && record.payload.ping === ping) heard(record.payload);
    });
    await bridge.invoke("plugin:event|listen", { event: "conformance/pong", target: { kind: "Any" }, handler });
    await bridge.invoke("plugin:event|emit", { event: "conformance/ping", payload: { ping } });
    const answer = await C.within(pong, 15000, "the mini window's answer");
    if (answer.from !== "mini") C.fail(`answered from ${answer.from}`);
    return "main → mini → main";
  });

  await C.check("cookies-shared", async () => {
    const read = await C.waitFor(async () => (await C.reports("conformance-cookie"))[0], 20000,
      "cookie report from the mini page");
    const expected = window.localStorage.getItem("tarnwick_conformance");
    if (read.data.cookie !== expected) C.fail(`mini read cookie ${read.data.cookie}, main wrote ${expected}`);
    if (read.data.stored !== expected) C.fail(`mini read localStorage ${read.data.stored}, main wrote ${expected}`);
    return "cookie and localStorage";
  });

  await C.check("close-request-veto", async () => {
    await C.ask("close", { window: "mini" });
    await C.waitFor(async () => (await C.reports("conformance-close-requested")).length > 0, 20000,
      "close request in the mini window (the driver closes it)");
    await C.sleep(500);
    const visible = await bridge.invoke("plugin:window|is_visible", { label: "mini" });
    if (visible !== true) C.fail("the mini window closed although its page listens");
    return "the window stayed open";
  });

  await C.check("link-blank-launcher", async () => {
    const mark = `l${Math.random().toString(36).slice(2)}`;
    const link = document.createElement("a");
    link.href = `${origin}/__landed?mark=${mark}`;
    link.target = "_blank";
    link.textContent = "conformance link";
    document.body.append(link);
    let leftAlone = false;
    window.addEventListener("click", (event) => {
      leftAlone = !event.defaultPrevented;
    }, { once: true });
    link.click();
    if (leftAlone) C.fail("the click was not taken by the link service");
    await C.waitFor(async () => (await C.reports("link-landed")).find((r) => r.data.query.mark === mark), 30000,
      "arrival of the link (the system's handler opens it)");
    return "the handler fetched the link";
  });

  await C.check("toast-sent", async () => {
    const title = `Tarnwick conformance ${Math.random().toString(36).slice(2, 8)}`;
    new Notification(title, { body: "conformance" });
    await C.ask("check-toast", { title, expect: "toast-arrived" });
    return title;
  });

  for (const key of reloadKeys) {
    const name = `reload-${key}`;
    if (C.known().verdicts[name]) continue;
    await C.ask("press", { keys: key, window: "main", expect: name });
    // The document goes when the key arrives; still here after this long, the case failed.
    await C.sleep(20000);
    await C.verdict(name, false, "the page was not loaded again within 20 s of the request");
  }

  if (!C.known().verdicts["offline-return"]) {
    await C.ask("outage", { ms: 3000, expect: "offline-return" });
    await fetch("/__conformance/outage", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ ms: 3000 }),
    });
    await C.waitFor(() => fetch("/__conformance/state", { cache: "no-store" }).then(() => false, () => true),
      5000, "outage");
    window.location.reload();
  }
})();
