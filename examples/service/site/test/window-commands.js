// The shell's window, web view and application commands, asked from each window in turn. The
// "role" parameter says which window the page is in:
//   main  (default) listens for tarnwick:resize and tarnwick:close-requested and reports
//         "listening"; asks about its own window and the application; opens the mini window,
//         lists the windows, tries to build a second "mini", opens the mini window again and
//         builds a window "extra" holding this page with role=extra. Each answer is reported as
//         "window-command" {step, cmd, ok, value or error}; then "main-done". Every resize is
//         reported as "resize" {payload, innerSize}, every close request as "close-requested"
//         (the window stays open: the page does not close it).
//   mini  asks is_visible about its own window, the empty label, "main" and a missing label.
//   extra tries service commands that only pages in "main" and "mini" may use, and the
//         application's open_mini_window; then "extra-done".
(function () {
  "use strict";
  const bridge = window.__TARNWICK_BRIDGE__;
  const role = window.testParam("role") || "main";

  async function ask(step, cmd, payload) {
    try {
      const value = await (payload === undefined ? bridge.invoke(cmd) : bridge.invoke(cmd, payload));
      await window.report("window-command", { step, cmd, ok: true, value: window.describeValue(value) });
    } catch (error) {
      await window.report("window-command", { step, cmd, ok: false, error: window.describeValue(error) });
    }
  }

  function listen(event, callback) {
    const handler = bridge.transformCallback(callback);
    return bridge.invoke("plugin:event|listen", { event, target: { kind: "Any" }, handler });
  }

  async function mainWindow() {
    await listen("tarnwick:resize", async (record) => {
      let innerSize = null;
      try {
        innerSize = await bridge.invoke("plugin:window|inner_size", {});
      } catch (error) {
        innerSize = window.describeValue(error);
      }
      window.report("resize", { payload: record.payload, innerSize });
    });
    await listen("tarnwick:close-requested", (record) => {
      window.report("close-requested", { payload: record.payload });
    });
    await window.report("listening", {});

    await ask("own-visible", "plugin:window|is_visible");
    await ask("version", "plugin:app|version");
    await ask("bundle-type", "plugin:app|bundle_type");
    await ask("open-mini", "open_mini_window");
    await ask("all-windows", "plugin:window|get_all_windows");
    await ask("second-mini", "plugin:webview|create_webview_window", {
      options: { label: "mini", url: "/mini", title: "second mini" },
    });
    await ask("open-mini-again", "open_mini_window");
    await ask("create-extra", "plugin:webview|create_webview_window", {
      options: {
        label: "extra",
        url: `${window.location.origin}/test/run.html?script=window-commands&role=extra`,
        title: "Tarnwick extra",
        width: 500,
        height: 400,
      },
    });
    await ask("all-windows-after", "plugin:window|get_all_windows");
    await window.report("main-done", {});
  }

  async function miniWindow() {
    await ask("mini-own-visible", "plugin:window|is_visible");
    await ask("mini-empty-label-visible", "plugin:window|is_visible", { label: "" });
    await ask("mini-main-visible", "plugin:window|is_visible", { label: "main" });
    await ask("mini-missing-visible", "plugin:window|is_visible", { label: "no-such-window" });
    await window.report("mini-done", {});
  }

  async function extraWindow() {
    await ask("extra-emit", "plugin:event|emit", { event: "extra-ping", payload: 1 });
    await ask("extra-open-mini", "open_mini_window");
    await ask("extra-visible", "plugin:window|is_visible");
    await ask("extra-version", "plugin:app|version");
    await window.report("extra-done", {});
  }

  if (!bridge || typeof bridge.invoke !== "function") {
    window.report("window-command", { step: role, ok: false, error: "no bridge object in this page" });
  } else if (role === "mini") {
    miniWindow();
  } else if (role === "extra") {
    extraWindow();
  } else {
    mainWindow();
  }
})();
