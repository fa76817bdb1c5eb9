// 鷺影 台股到價提醒: the watch list, the alert levels and the alerts themselves.
import {
  createFeed,
  direction,
  formatChange,
  formatPercent,
  formatPrice,
  roundToTick,
  taipeiTime,
  tickSize,
} from "/quotes.js";

const bridge = window.__TARNWICK_BRIDGE__;
const isDesktop = window.isTarnwickDesktop === true && !!bridge && typeof bridge.invoke === "function";

const $ = (id) => document.getElementById(id);
const VERB = { above: "突破", below: "跌破" };
const rows = new Map(); // code -> { stock, alert, cells }
let triggeredToday = 0;

// ---- alerts -------------------------------------------------------------------------------------

// A fresh level a little away from the current price (two ticks at least), on the side the alert
// watches.
function suggestedLevel(stock, side, distance) {
  const sign = side === "above" ? 1 : -1;
  const level = roundToTick(stock.price * (1 + sign * distance), stock.kind, side === "above" ? "up" : "down");
  const minimum = roundToTick(stock.price + sign * 2 * tickSize(stock.price, stock.kind), stock.kind);
  return side === "above" ? Math.max(level, minimum) : Math.min(level, minimum);
}

function hasCrossed(alert, price) {
  return alert.side === "above" ? price >= alert.level : price <= alert.level;
}

function notifyDesktop(title, body) {
  if (typeof window.Notification !== "function") return;
  if (window.isTarnwickDesktop === true) {
    // Inside the desktop program the call becomes a system notification with the default sound.
    new window.Notification(title, { body, sound: "Default" });
    return;
  }
  if (window.Notification.permission === "granted") {
    try {
      new window.Notification(title, { body, icon: "/mark.svg" });
    } catch {
      // Some browsers allow notifications only from a service worker; the page toast remains.
    }
  }
}

function trigger(entry) {
  const { stock, alert } = entry;
  alert.state = "triggered";
  alert.triggeredAt = taipeiTime();
  alert.triggeredPrice = stock.price;
  triggeredToday += 1;

  const title = `${stock.name} ${stock.code} 到價提醒`;
  const body = `現價 ${formatPrice(stock.price)}，已${VERB[alert.side]} ${formatPrice(alert.level)}`;
  notifyDesktop(title, body);
  showToast(title, body, alert.side === "above" ? "up" : "down");
  addLogEntry(stock, alert, body);
  entry.cells.row.classList.add("hit");
  setTimeout(() => entry.cells.row.classList.remove("hit"), 2400);
}

function setAlert(entry, side, level) {
  entry.alert = { side, level, state: "watching" };
  renderAlert(entry);
  updateSummary();
  saveAlert(entry.stock.code, side, level);
}

// The service keeps the alerts the user sets, so a reload shows them again.
function saveAlert(code, side, level) {
  fetch(`/api/alerts/${encodeURIComponent(code)}`, {
    method: "PUT",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ side, level }),
  })
    .then((response) => {
      if (!response.ok) throw new Error(`status ${response.status}`);
    })
    .catch(() => showToast("提醒未同步", "無法儲存到服務，重新整理後將不會保留", "flat"));
}

// The alerts saved earlier, by stock code; none when the service cannot tell.
async function loadSavedAlerts() {
  try {
    const response = await fetch("/api/alerts", { cache: "no-store" });
    if (!response.ok) return {};
    const saved = await response.json();
    return saved && typeof saved === "object" ? saved : {};
  } catch {
    return {};
  }
}

// ---- rendering ----------------------------------------------------------------------------------

function el(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function buildRow(stock) {
  const row = el("tr");
  row.dataset.code = stock.code;

  const name = el("td", "col-stock");
  const stockCell = el("div", "stock-cell");
  const avatar = el("span", "avatar", stock.name.slice(0, 1));
  const label = el("span", "stock-label");
  label.append(el("span", "stock-name", stock.name), el("span", "stock-code", stock.code));
  stockCell.append(avatar, label);
  name.append(stockCell);

  const price = el("td", "num price");
  const priceValue = el("span", "price-value");
  price.append(priceValue);
  const change = el("td", "num change");
  const percent = el("td", "num percent");
  const spark = el("td", "col-spark");
  const svg = document.createElementNS("http://www.w3.org/2000/svg", "svg");
  svg.setAttribute("viewBox", "0 0 132 34");
  svg.setAttribute("class", "spark");
  svg.setAttribute("preserveAspectRatio", "none");
  spark.append(svg);
  const level = el("td", "level");
  const statusCell = el("td");
  const status = el("div", "status");
  statusCell.append(status);

  row.append(name, price, change, percent, spark, level, statusCell);
  return { row, priceValue, price, change, percent, svg, level, status };
}

function renderAlert(entry) {
  const { alert, cells, stock } = entry;
  cells.level.replaceChildren();
  const chip = el("span", `chip ${alert.side}`);
  chip.append(el("span", "chip-verb", VERB[alert.side]), el("span", "chip-level", formatPrice(alert.level)));
  cells.level.append(chip);

  cells.status.replaceChildren();
  cells.row.classList.toggle("triggered", alert.state === "triggered");
  if (alert.state === "triggered") {
    const badge = el("span", "state done", `已觸發 ${alert.triggeredAt}`);
    const again = el("button", "link-button", "重新監控");
    again.type = "button";
    again.addEventListener("click", () => setAlert(entry, alert.side, suggestedLevel(stock, alert.side, 0.006)));
    cells.status.append(badge, again);
  } else {
    const distance = ((alert.level - stock.price) / stock.price) * 100;
    const state = el("span", "state watching", "監控中");
    const gap = el("span", "gap", `差 ${Math.abs(distance).toFixed(2)}%`);
    cells.status.append(state, gap);
  }
}

function renderSpark(entry) {
  const { stock, alert, cells } = entry;
  const points = stock.history.slice(-300);
  if (points.length < 2) return;
  let low = Math.min(...points, stock.reference);
  let high = Math.max(...points, stock.reference);
  const levelVisible = alert.level >= low - (high - low) * 0.5 && alert.level <= high + (high - low) * 0.5;
  if (levelVisible) {
    low = Math.min(low, alert.level);
    high = Math.max(high, alert.level);
  }
  const span = high - low || 1;
  const y = (value) => (2 + (1 - (value - low) / span) * 30).toFixed(1);
  const x = (i) => ((i / (points.length - 1)) * 132).toFixed(1);
  const path = points.map((p, i) => `${i ? "L" : "M"}${x(i)} ${y(p)}`).join("");
  const trend = direction(stock.change);
  let markup = `<line class="spark-ref" x1="0" x2="132" y1="${y(stock.reference)}" y2="${y(stock.reference)}"/>`;
  if (levelVisible) {
    markup += `<line class="spark-level" x1="0" x2="132" y1="${y(alert.level)}" y2="${y(alert.level)}"/>`;
  }
  markup += `<path class="spark-line ${trend}" d="${path}"/>`;
  cells.svg.innerHTML = markup;
}

function renderQuote(entry, previous) {
  const { stock, cells } = entry;
  const trend = direction(stock.change);
  cells.priceValue.textContent = formatPrice(stock.price);
  cells.change.textContent = formatChange(stock.change);
  cells.percent.textContent = formatPercent(stock.changePercent);
  for (const cell of [cells.price, cells.change, cells.percent]) cell.dataset.trend = trend;
  if (previous !== undefined && previous !== stock.price) {
    const flash = stock.price > previous ? "flash-up" : "flash-down";
    cells.price.classList.remove("flash-up", "flash-down");
    void cells.price.offsetWidth; // restart the animation
    cells.price.classList.add(flash);
  }
  renderSpark(entry);
}

function updateSummary() {
  let watching = 0;
  let up = 0;
  let down = 0;
  for (const { alert, stock } of rows.values()) {
    if (alert.state === "watching") watching += 1;
    if (stock.change > 0) up += 1;
    if (stock.change < 0) down += 1;
  }
  $("watching-count").textContent = String(watching);
  $("triggered-count").textContent = String(triggeredToday);
  $("advancers").textContent = String(up);
  $("decliners").textContent = String(down);
}

function renderIndex(index) {
  const trend = direction(index.change);
  $("index-price").textContent = formatPrice(index.price);
  const change = $("index-change");
  change.textContent = `${formatChange(index.change)} (${formatPercent(index.changePercent)})`;
  change.dataset.trend = trend;
  $("index-price").dataset.trend = trend;
}

function showToast(title, body, trend) {
  const toast = el("div", `toast ${trend}`);
  const icon = el("img", "toast-mark");
  icon.src = "/mark.svg";
  icon.alt = "";
  const text = el("div", "toast-text");
  text.append(el("strong", "", title), el("span", "", body));
  const close = el("button", "toast-close", "×");
  close.type = "button";
  close.setAttribute("aria-label", "關閉");
  close.addEventListener("click", () => toast.remove());
  toast.append(icon, text, close);
  $("toasts").prepend(toast);
  setTimeout(() => toast.classList.add("leaving"), 6000);
  setTimeout(() => toast.remove(), 6400);
}

function addLogEntry(stock, alert, body) {
  const log = $("alert-log");
  log.querySelector(".empty")?.remove();
  const item = el("li", `log-item ${alert.side}`);
  const head = el("div", "log-head");
  head.append(el("strong", "", `${stock.name} ${stock.code}`), el("time", "", alert.triggeredAt));
  item.append(head, el("div", "log-body", body));
  log.prepend(item);
  while (log.children.length > 30) log.lastElementChild.remove();
  $("log-count").textContent = `${log.children.length} 則`;
}

// ---- controls -----------------------------------------------------------------------------------

function setUpMiniButton() {
  const button = $("open-mini");
  if (!isDesktop) {
    button.disabled = true;
    button.title = "迷你看盤視窗僅在鷺影桌面版提供";
    return;
  }
  button.title = "開啟永遠置頂的迷你看盤視窗";
  button.addEventListener("click", () => {
    bridge.invoke("open_mini_window").catch((error) => {
      showToast("無法開啟迷你看盤視窗", String(error), "flat");
    });
  });
}

function setUpNotificationState() {
  const pill = $("notify-state");
  const label = $("notify-label");
  const show = (text, state) => {
    label.textContent = text;
    pill.dataset.state = state;
  };
  if (window.isTarnwickDesktop === true && typeof window.Notification === "function") {
    show("桌面通知已開啟", "on");
    pill.title = "到價時以系統通知提醒您";
    return;
  }
  if (typeof window.Notification !== "function") {
    show("頁內提醒", "off");
    pill.title = "此瀏覽器不支援桌面通知，提醒會顯示在頁面上";
    return;
  }
  const refresh = () => {
    const permission = window.Notification.permission;
    if (permission === "granted") show("桌面通知已開啟", "on");
    else if (permission === "denied") show("桌面通知已封鎖", "off");
    else show("開啟桌面通知", "ask");
  };
  refresh();
  pill.addEventListener("click", async () => {
    if (window.Notification.permission === "default") {
      await window.Notification.requestPermission();
      refresh();
    }
  });
}

function setUpForm() {
  const select = $("form-stock");
  const level = $("form-level");
  for (const { stock } of rows.values()) {
    const option = el("option", "", `${stock.code} ${stock.name}`);
    option.value = stock.code;
    select.append(option);
  }
  const side = () => document.querySelector('input[name="direction"]:checked').value;
  const prefill = () => {
    const { stock } = rows.get(select.value);
    level.value = suggestedLevel(stock, side(), 0.01).toFixed(2);
  };
  select.addEventListener("change", prefill);
  for (const radio of document.querySelectorAll('input[name="direction"]')) {
    radio.addEventListener("change", prefill);
  }
  prefill();
  $("alert-form").addEventListener("submit", (event) => {
    event.preventDefault();
    const entry = rows.get(select.value);
    const value = Number(level.value);
    if (!(value > 0)) return;
    if (hasCrossed({ side: side(), level: value }, entry.stock.price)) {
      showToast("提醒未儲存", `${entry.stock.name} 現價 ${formatPrice(entry.stock.price)} 已${VERB[side()]} ${formatPrice(value)}`, "flat");
      return;
    }
    setAlert(entry, side(), value);
    showToast("提醒已儲存", `${entry.stock.name} ${entry.stock.code} ${VERB[side()]} ${formatPrice(value)} 時通知您`, "flat");
  });
}

// ---- start --------------------------------------------------------------------------------------

function tick(feed) {
  for (const entry of rows.values()) {
    const previous = entry.lastPrice;
    entry.lastPrice = entry.stock.price;
    renderQuote(entry, previous);
    if (entry.alert.state === "watching" && hasCrossed(entry.alert, entry.stock.price)) trigger(entry);
    renderAlert(entry);
  }
  renderIndex(feed.index);
  updateSummary();
  const time = taipeiTime();
  $("clock").textContent = time;
  $("updated-at").textContent = time;
}

async function start() {
  const saved = await loadSavedAlerts();
  const feed = createFeed(tick);
  const body = $("watchlist").tBodies[0];
  feed.stocks.forEach((stock, i) => {
    const cells = buildRow(stock);
    body.append(cells.row);
    const side = i % 2 === 0 ? "above" : "below";
    const entry = { stock, cells, alert: null, lastPrice: undefined };
    entry.alert = { side, level: suggestedLevel(stock, side, 0.004 + 0.0012 * i), state: "watching" };
    const kept = saved[stock.code];
    if (kept && (kept.side === "above" || kept.side === "below") && kept.level > 0) {
      entry.alert = { side: kept.side, level: kept.level, state: "watching" };
    }
    rows.set(stock.code, entry);
  });
  $("edition").textContent = isDesktop ? "桌面版" : "網頁版";
  document.documentElement.classList.toggle("desktop", isDesktop);
  setUpMiniButton();
  setUpNotificationState();
  setUpForm();
  tick(feed);
}

start();
