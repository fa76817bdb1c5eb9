// Menus and a tray icon made by a page. Makes two menu items, "e2e-pick" and "e2e-other", with a
// handler channel each, puts them in a Menu and pops it up in its own window with its corner at
// (50, 60) (physical pixels inside the window); then makes a tray icon with the tooltip
// "E2E tray tooltip" and a menu of one item, "e2e-tray-pick"; last sets a menu bar on its window:
// a submenu "E2E bar" with a check item and the item "e2e-accel" whose shortcut is
// CmdOrCtrl+Shift+K. Reports:
//   "menu-step"   {step, ok, value or error} for each command
//   "popup-opened" once the popup command answered (the menu is open)
//   "menu-chosen" {message, index} for each message of a handler channel
(function () {
  "use strict";
  const bridge = window.__TARNWICK_BRIDGE__;

  async function ask(step, cmd, payload) {
    try {
      const value = await bridge.invoke(cmd, payload);
      await window.report("menu-step", { step, ok: true, value: window.describeValue(value) });
      return value;
    } catch (error) {
      await window.report("menu-step", { step, ok: false, error: window.describeValue(error) });
      return null;
    }
  }

  function handler() {
    const id = bridge.transformCallback((record) => {
      if (record && record.end) return;
      window.report("menu-chosen", { message: record.message, index: record.index });
    });
    return `__CHANNEL__:${id}`;
  }

  function item(step, id, text) {
    return ask(step, "plugin:menu|new", {
      kind: "MenuItem",
      options: { id, text },
      handler: handler(),
    });
  }

  async function main() {
    const pick = await item("new-pick", "e2e-pick", "E2E pick");
    const other = await item("new-other", "e2e-other", "E2E other");
    if (!pick || !other) return;
    const menu = await ask("new-menu", "plugin:menu|new", {
      kind: "Menu",
      options: { items: [[pick[0], "MenuItem"], [other[0], "MenuItem"]] },
    });
    if (!menu) return;
    const opened = await ask("popup", "plugin:menu|popup", {
      rid: menu[0],
      kind: "Menu",
      at: { x: 50, y: 60 },
    });
    await window.report("popup-opened", { ok: opened === null });

    const trayItem = await item("new-tray-item", "e2e-tray-pick", "E2E tray item");
    if (!trayItem) return;
    const trayMenu = await ask("new-tray-menu", "plugin:menu|new", {
      kind: "Menu",
      options: { items: [[trayItem[0], "MenuItem"]] },
    });
    if (!trayMenu) return;
    await ask("new-tray", "plugin:tray|new", {
      options: { id: "e2e-tray", tooltip: "E2E tray tooltip", menu: [trayMenu[0], "Menu"] },
    });
    await window.report("tray-made", {});

    const accel = await ask("new-accel", "plugin:menu|new", {
      kind: "MenuItem",
      options: { id: "e2e-accel", text: "E2E shortcut", accelerator: "CmdOrCtrl+Shift+K" },
      handler: handler(),
    });
    const check = await ask("new-check", "plugin:menu|new", {
      kind: "Check",
      options: { id: "e2e-check", text: "E2E check", checked: true },
    });
    if (!accel || !check) return;
    const submenu = await ask("new-submenu", "plugin:menu|new", {
      kind: "Submenu",
      options: { text: "E2E bar", items: [[accel[0], "MenuItem"], [check[0], "Check"]] },
    });
    if (!submenu) return;
    const bar = await ask("new-bar", "plugin:menu|new", {
      kind: "Menu",
      options: { items: [[submenu[0], "Submenu"]] },
    });
    if (!bar) return;
    await ask("set-window-menu", "plugin:menu|set_as_window_menu", { rid: bar[0], window: "main" });
    const innerSize = await ask("inner-size", "plugin:window|inner_size", {});
    await window.report("menu-bar-set", { innerSize });
  }

  if (!bridge || typeof bridge.invoke !== "function") {
    window.report("menu-step", { step: "bridge", ok: false, error: "no bridge object in this page" });
  } else {
    main();
  }
})();
