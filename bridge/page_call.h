// A page call as the host receives it, its body, its outcome, and the one-shot responder that
// carries the outcome back to the page. Values only; any thread may hold them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "base/bytes.h"
#include "base/http_headers.h"
#include "nlohmann/json.hpp"

namespace tarnwick::bridge {

using Json = nlohmann::json;
using Bytes = tarnwick::Bytes;
using HttpHeaders = tarnwick::HttpHeaders;
using tarnwick::is_visible_ascii;

// The body of a call: a JSON value, or raw bytes from an octet-stream request.
using CallBody = std::variant<Json, Bytes>;

// One call of a native command by a page.
struct PageCall {
  std::string command;         // full command name as sent, e.g. "plugin:notification|notify"
  std::uint32_t callback = 0;  // success callback id
  std::uint32_t error = 0;     // error callback id
  std::string url;             // the caller: Origin header (endpoint route) or document address
  CallBody body = Json::object();
  HttpHeaders headers;         // all request headers (endpoint) or the options' headers (message)
  std::string invoke_key;      // the key the page sent
  std::string window_label;    // window holding the calling web view
  std::string webview_label;   // the calling web view
  std::uint64_t document = 0;  // the calling web view's document (BridgeHost::current_document)
};

// What a command answers: ok with JSON text, ok with raw bytes, or an error value.
struct CallOutcome {
  enum class Kind { kOkJson, kOkBytes, kError };
  Kind kind = Kind::kOkJson;
  std::string json_text = "null";  // kOkJson: the result as JSON text
  Bytes bytes;                     // kOkBytes
  Json error_value;                // kError: the rejection value, usually a string

  static CallOutcome ok(const Json& value);
  static CallOutcome ok_json_text(std::string text);
  static CallOutcome ok_bytes(Bytes bytes);
  static CallOutcome reject(Json value);
  bool is_error() const { return kind == Kind::kError; }
};

// Carries one outcome back to the page. Runs its function at most once; a responder dropped
// unrun sends nothing. Move-only; may be run from any thread.
class Responder {
 public:
  using Function = std::function<void(CallOutcome)>;
  Responder() = default;
  explicit Responder(Function function) : m_function(std::move(function)) {}
  Responder(Responder&&) noexcept = default;
  Responder& operator=(Responder&&) noexcept = default;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;

  // Sends the outcome; later calls do nothing.
  void respond(CallOutcome outcome) {
    if (!m_function)
      return;
    auto function = std::move(m_function);
    m_function = nullptr;
    function(std::move(outcome));
  }
  void resolve(const Json& value) { respond(CallOutcome::ok(value)); }
  void reject(Json value) { respond(CallOutcome::reject(std::move(value))); }
  bool pending() const { return static_cast<bool>(m_function); }

 private:
  Function m_function;
};

}  // namespace tarnwick::bridge
