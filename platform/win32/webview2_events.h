// How WebView2's reports map to the shell's notifications: which failed navigations are network
// failures, and which keys ask for a reload. No Windows header: tested on every build.
#pragma once

#include <optional>

namespace tarnwick::win32 {

// COREWEBVIEW2_WEB_ERROR_STATUS, the values of WebView2.h (the web view layer checks them against
// the header at compile time).
enum class WebErrorStatus {
  kUnknown = 0,
  kCertificateCommonNameIsIncorrect = 1,
  kCertificateExpired = 2,
  kClientCertificateContainsErrors = 3,
  kCertificateRevoked = 4,
  kCertificateIsInvalid = 5,
  kServerUnreachable = 6,
  kTimeout = 7,
  kErrorHttpInvalidServerResponse = 8,
  kConnectionAborted = 9,
  kConnectionReset = 10,
  kDisconnected = 11,
  kCannotConnect = 12,
  kHostNameNotResolved = 13,
  kOperationCanceled = 14,
  kRedirectFailed = 15,
  kUnexpectedError = 16,
  kValidAuthenticationCredentialsRequired = 17,
  kValidProxyAuthenticationRequired = 18,
};

// Whether a failed main-frame navigation failed because the server could not be reached or the
// connection broke before an answer. Cancelled navigations (another one took over), certificate
// and authentication problems, failed redirects and unknown failures are not. Pure; any thread.
bool is_network_failure(int web_error_status);

// Virtual-key codes the reload keys use.
inline constexpr unsigned kVirtualKeyF5 = 0x74;
inline constexpr unsigned kVirtualKeyR = 0x52;

// A key press in the web view as a reload request: F5 and Ctrl+R reload (false), Ctrl+F5 and
// Ctrl+Shift+R reload bypassing the cache (true). Anything else (other modifiers, Alt held) is
// the page's: unset. Pure; any thread.
std::optional<bool> reload_request_for_key(unsigned virtual_key, bool control, bool shift,
                                           bool alt);

}  // namespace tarnwick::win32
