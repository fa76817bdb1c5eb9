// 鷺影 simulated quote feed, shared by the main page and the mini quote board.
//
// Prices follow a mean-reverting random walk around each stock's reference (previous close)
// price. Every step is derived from the wall-clock second and the stock, so two pages open at the
// same time show the same prices without talking to each other.

export const STOCKS = [
  { code: "2330", name: "台積電", reference: 1075, kind: "stock" },
  { code: "2317", name: "鴻海", reference: 221.5, kind: "stock" },
  { code: "2454", name: "聯發科", reference: 1320, kind: "stock" },
  { code: "2412", name: "中華電", reference: 133.5, kind: "stock" },
  { code: "2308", name: "台達電", reference: 905, kind: "stock" },
  { code: "0050", name: "元大台灣50", reference: 61.35, kind: "etf" },
];

export const INDEX = { code: "TAIEX", name: "加權指數", reference: 27850.12, kind: "index" };

const REVERSION = 0.01; // pull back toward the reference each second
const VOLATILITY = { stock: 0.0018, etf: 0.0011, index: 0.0007 };
const HISTORY_SECONDS = 300;

// Tick sizes of the Taiwan Stock Exchange.
export function tickSize(price, kind) {
  if (kind === "index") return 0.01;
  if (kind === "etf") return price < 50 ? 0.01 : 0.05;
  if (price < 10) return 0.01;
  if (price < 50) return 0.05;
  if (price < 100) return 0.1;
  if (price < 500) return 0.5;
  if (price < 1000) return 1;
  return 5;
}

export function roundToTick(price, kind, mode = "nearest") {
  const tick = tickSize(price, kind);
  const steps = price / tick;
  const whole =
    mode === "up" ? Math.ceil(steps - 1e-9) : mode === "down" ? Math.floor(steps + 1e-9) : Math.round(steps);
  return Number((whole * tick).toFixed(2));
}

// A uniform number in [0, 1) from two integers (a small integer hash).
function hashUnit(a, b) {
  let h = Math.imul(a ^ 0x9e3779b9, 0x85ebca6b) ^ Math.imul(b + 0x632be5ab, 0xc2b2ae35);
  h ^= h >>> 15;
  h = Math.imul(h, 0x2c1b3c6d);
  h ^= h >>> 12;
  h = Math.imul(h, 0x297a2d39);
  h ^= h >>> 15;
  return (h >>> 0) / 4294967296;
}

// A standard normal number for one stock and one second (Box–Muller).
function gaussian(second, salt) {
  const u = Math.max(hashUnit(second, salt * 2 + 1), 1e-12);
  const v = hashUnit(second, salt * 2 + 2);
  return Math.sqrt(-2 * Math.log(u)) * Math.cos(2 * Math.PI * v);
}

function saltOf(code) {
  let salt = 7;
  for (const ch of code) salt = (Math.imul(salt, 31) + ch.charCodeAt(0)) | 0;
  return salt;
}

class Instrument {
  constructor(info, startSecond) {
    Object.assign(this, info);
    this.salt = saltOf(info.code);
    this.deviation = 0; // log distance from the reference
    this.second = startSecond;
    this.history = [];
    this.price = info.reference;
    this.limitUp = roundToTick(info.reference * 1.1, info.kind, "down");
    this.limitDown = roundToTick(info.reference * 0.9, info.kind, "up");
  }

  advanceTo(second) {
    const sigma = VOLATILITY[this.kind] ?? VOLATILITY.stock;
    while (this.second < second) {
      this.second += 1;
      this.deviation = this.deviation * (1 - REVERSION) + sigma * gaussian(this.second, this.salt);
      const raw = this.reference * Math.exp(this.deviation);
      const price = Math.min(this.limitUp, Math.max(this.limitDown, roundToTick(raw, this.kind)));
      this.price = price;
      this.history.push(price);
      if (this.history.length > HISTORY_SECONDS) this.history.shift();
    }
  }

  get change() {
    return Number((this.price - this.reference).toFixed(2));
  }

  get changePercent() {
    return ((this.price - this.reference) / this.reference) * 100;
  }
}

// Creates the feed: every instrument warmed up to the current second. `onTick` is called with the
// feed once a second after the prices have moved.
export function createFeed(onTick) {
  const now = () => Math.floor(Date.now() / 1000);
  // Start an hour or two back, on an hour boundary, so that every page starts from the same point;
  // the walk forgets its start long before it reaches the present.
  const start = Math.floor(now() / 3600) * 3600 - 3600;
  const feed = {
    stocks: STOCKS.map((info) => new Instrument(info, start)),
    index: new Instrument(INDEX, start),
    second: start,
    update() {
      const second = now();
      if (second === feed.second) return false;
      for (const item of [...feed.stocks, feed.index]) item.advanceTo(second);
      feed.second = second;
      return true;
    },
  };
  feed.update();
  if (onTick) {
    const schedule = () => {
      const wait = 1000 - (Date.now() % 1000) + 15;
      setTimeout(() => {
        if (feed.update()) onTick(feed);
        schedule();
      }, wait);
    };
    schedule();
  }
  return feed;
}

const priceFormats = new Map();
export function formatPrice(value, digits = 2) {
  if (!priceFormats.has(digits)) {
    priceFormats.set(
      digits,
      new Intl.NumberFormat("zh-TW", { minimumFractionDigits: digits, maximumFractionDigits: digits }),
    );
  }
  return priceFormats.get(digits).format(value);
}

export function formatChange(value) {
  const sign = value > 0 ? "▲" : value < 0 ? "▼" : "";
  return `${sign}${formatPrice(Math.abs(value))}`;
}

export function formatPercent(value) {
  const sign = value > 0 ? "+" : value < 0 ? "−" : "";
  return `${sign}${Math.abs(value).toFixed(2)}%`;
}

export function direction(value) {
  return value > 0 ? "up" : value < 0 ? "down" : "flat";
}

export function taipeiTime(date = new Date()) {
  return new Intl.DateTimeFormat("zh-TW", {
    timeZone: "Asia/Taipei",
    hour: "2-digit",
    minute: "2-digit",
    second: "2-digit",
    hour12: false,
  }).format(date);
}
