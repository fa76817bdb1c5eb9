// 鷺影 迷你看盤: a compact, read-only quote board for the always-on-top mini window.
import { createFeed, direction, formatChange, formatPercent, formatPrice, taipeiTime } from "/quotes.js";

const $ = (id) => document.getElementById(id);
const rows = new Map();

function el(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function buildRow(stock) {
  const row = el("li", "quote");
  const label = el("div", "label");
  label.append(el("span", "name", stock.name), el("span", "code", stock.code));
  const figures = el("div", "figures");
  const price = el("span", "price");
  const change = el("span", "change");
  figures.append(price, change);
  const percent = el("span", "percent");
  row.append(label, figures, percent);
  return { row, price, change, percent };
}

function render(feed) {
  for (const stock of feed.stocks) {
    const cells = rows.get(stock.code);
    const trend = direction(stock.change);
    const previous = cells.last;
    cells.last = stock.price;
    cells.row.dataset.trend = trend;
    cells.price.textContent = formatPrice(stock.price);
    cells.change.textContent = formatChange(stock.change);
    cells.percent.textContent = formatPercent(stock.changePercent);
    if (previous !== undefined && previous !== stock.price) {
      cells.price.classList.remove("flash-up", "flash-down");
      void cells.price.offsetWidth; // restart the animation
      cells.price.classList.add(stock.price > previous ? "flash-up" : "flash-down");
    }
  }
  const index = feed.index;
  $("index-price").textContent = formatPrice(index.price);
  $("index-change").textContent = `${formatChange(index.change)} ${formatPercent(index.changePercent)}`;
  $("index-change").dataset.trend = direction(index.change);
  $("index-price").dataset.trend = direction(index.change);
  $("clock").textContent = taipeiTime();
}

const feed = createFeed(render);
for (const stock of feed.stocks) {
  const cells = buildRow(stock);
  rows.set(stock.code, cells);
  $("board").append(cells.row);
}
render(feed);
