// system_error_text for the systems whose C library words the errors (Windows has its own, in
// base/system_error_text_win.cpp).
#include "base/system_error_text.h"

namespace tarnwick {

std::string system_error_text(const std::error_code& error) {
  return error.message();
}

}  // namespace tarnwick
