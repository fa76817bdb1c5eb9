/*
 * Checks, holds and saves price alerts keyed by stock code. A JSON body goes through the same
 * checks whether it comes from a caller of set() or from the file that open() reads, so an alert
 * enters the map only after passing them. set() and remove() change the map first, then write the
 * whole map out while still holding the mutex, and undo the change when the write fails. A store
 * without a file skips the write and counts it as a success.
 */
#include "examples/service/alert_store.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tarnwick::standin {
namespace {

// Exclusive bound: 9999999.5 passes, 10000000 does not. The error text in alert_from_json() spells
// the number out, so the two must change together.
constexpr double kHighestLevel = 1e7;

// All or nothing: the first bad code or alert rejects the whole file, and the error names the code
// where reading stopped. Exactly kMaxAlerts entries still pass.
Result<std::map<std::string, Alert, std::less<>>> alerts_from_json(const nlohmann::json& value) {
  if (!value.is_object())
    return fail("the file does not hold a JSON object");
  if (value.size() > AlertStore::kMaxAlerts)
    return fail("the file holds too many alerts");
  std::map<std::string, Alert, std::less<>> alerts;
  for (const auto& [code, body] : value.items()) {
    if (!is_stock_code(code))
      return fail("'" + code + "' is not a stock code");
    auto alert = alert_from_json(body);
    if (!alert)
      return fail(code + ": " + alert.error());
    alerts.emplace(code, std::move(*alert));
  }
  return alerts;
}

}  // namespace

bool is_stock_code(std::string_view code) {
  if (code.empty() || code.size() > 12)
    return false;
  for (char c : code) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!alnum)
      return false;
  }
  return true;
}

Result<Alert> alert_from_json(const nlohmann::json& body) {
  if (!body.is_object())
    return fail("expected {\"side\": \"above\" or \"below\", \"level\": a price}");
  const auto side = body.find("side");
  // The order of the tests matters: get_ref() throws on a value that is not a string, so
  // is_string() has to come first.
  if (side == body.end() || !side->is_string() ||
      (side->get_ref<const std::string&>() != "above" &&
       side->get_ref<const std::string&>() != "below")) {
    return fail("side must be \"above\" or \"below\"");
  }
  const auto level = body.find("level");
  if (level == body.end() || !level->is_number())
    return fail("level must be a number");
  const double value = level->get<double>();
  // NaN compares false with both bounds, so only isfinite() keeps it out.
  if (!std::isfinite(value) || value <= 0 || value >= kHighestLevel) {
    return fail("level must be a price above 0 and below 10000000");
  }
  return Alert{side->get<std::string>(), value};
}

std::pair<std::unique_ptr<AlertStore>, std::optional<std::string>> AlertStore::open(
    std::filesystem::path file) {
  auto store = std::make_unique<AlertStore>();
  store->m_file = file;
  std::error_code error;
  if (!std::filesystem::exists(file, error))
    return {std::move(store), std::nullopt};

  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, a syntax error or an empty file gives a discarded value, which is
  // tested next.
  const nlohmann::json value = nlohmann::json::parse(text.str(), nullptr, false);
  auto alerts =
      value.is_discarded()
          ? Result<std::map<std::string, Alert, std::less<>>>(fail("the file is not JSON"))
          : alerts_from_json(value);
  if (alerts) {
    store->m_alerts = std::move(*alerts);
    return {std::move(store), std::nullopt};
  }
  std::filesystem::path aside = file;
  aside += ".bad";
  std::filesystem::rename(file, aside, error);
  std::string message =
      "the saved alerts in " + file.string() + " cannot be read (" + alerts.error() + "); ";
  message +=
      error ? "starting without them" : "moved to " + aside.string() + ", starting without them";
  return {std::move(store), message};
}

Result<Alert> AlertStore::set(std::string_view code, const nlohmann::json& body) {
  if (!is_stock_code(code))
    return fail("'" + std::string(code) + "' is not a stock code");
  auto alert = alert_from_json(body);
  if (!alert)
    return alert.take_error();
  std::lock_guard lock(m_mutex);
  auto found = m_alerts.find(code);
  // A full store still takes a new level for a code it already holds; only a 501st code is
  // refused.
  if (found == m_alerts.end() && m_alerts.size() >= kMaxAlerts) {
    return fail("too many alerts (at most " + std::to_string(kMaxAlerts) + ")");
  }
  // Stays empty when the code is new, which tells the undo step below to erase the entry instead
  // of restoring an old one.
  std::optional<Alert> before;
  if (found != m_alerts.end())
    before = found->second;
  m_alerts[std::string(code)] = *alert;
  if (auto saved = save_locked(); !saved) {
    if (before) {
      m_alerts[std::string(code)] = *before;
    } else {
      m_alerts.erase(std::string(code));
    }
    return saved.take_error();
  }
  return std::move(*alert);
}

Result<bool> AlertStore::remove(std::string_view code) {
  std::lock_guard lock(m_mutex);
  auto found = m_alerts.find(code);
  if (found == m_alerts.end())
    return false;
  // Copied because erase() invalidates `found`; a failed save puts this copy back.
  const Alert before = found->second;
  m_alerts.erase(found);
  if (auto saved = save_locked(); !saved) {
    m_alerts.emplace(std::string(code), before);
    return saved.take_error();
  }
  return true;
}

nlohmann::json AlertStore::to_json() const {
  std::lock_guard lock(m_mutex);
  nlohmann::json all = nlohmann::json::object();
  for (const auto& [code, alert] : m_alerts) {
    all[code] = {{"side", alert.side}, {"level", alert.level}};
  }
  return all;
}

// The caller must hold m_mutex: the map is read here without locking, and a std::mutex cannot be
// locked again by the thread that owns it.
Result<void> AlertStore::save_locked() const {
  if (!m_file)
    return success();
  nlohmann::json all = nlohmann::json::object();
  for (const auto& [code, alert] : m_alerts) {
    all[code] = {{"side", alert.side}, {"level", alert.level}};
  }
  std::filesystem::path temporary = *m_file;
  temporary += ".new";
  {
    // The enclosing block closes the stream before the rename, since Windows can refuse to rename
    // a file that is still open.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << all.dump(2) << '\n';
    // Output is buffered, so a full disk may show only at the flush. Testing the stream afterwards
    // keeps a failed write from replacing the previous file.
    out.flush();
    if (!out)
      return fail("cannot write " + temporary.string());
  }
  std::error_code error;
  std::filesystem::rename(temporary, *m_file, error);
  if (error)
    return fail("cannot replace " + m_file->string() + ": " + error.message());
  return success();
}

}  // namespace tarnwick::standin
