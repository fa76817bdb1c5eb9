/*
 * Keeps failure texts in one process-wide list behind one mutex: show_startup_failure() appends,
 * and the headless functions copy or empty it.
 */
#include "platform/headless/headless_startup_failure.h"

#include <mutex>

#include "shell/platform.h"

namespace tarnwick::headless {
namespace {

// Built on first use, so a failure shown during another file's static initialization still finds
// it.
std::mutex& shown_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<std::string>& shown_texts() {
  static std::vector<std::string> texts;
  return texts;
}

}  // namespace

std::vector<std::string> shown_startup_failures() {
  std::lock_guard lock(shown_mutex());
  return shown_texts();
}

void clear_shown_startup_failures() {
  std::lock_guard lock(shown_mutex());
  shown_texts().clear();
}

}  // namespace tarnwick::headless

namespace tarnwick::shell {

void show_startup_failure(std::string_view text) {
  std::lock_guard lock(headless::shown_mutex());
  headless::shown_texts().emplace_back(text);
}

}  // namespace tarnwick::shell
