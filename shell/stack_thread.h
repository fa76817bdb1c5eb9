// Runs a function on a thread of its own with a chosen stack size, and waits for it. Each
// backend supplies the implementation (threads with a set stack size need the OS).
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "base/result.h"

namespace tarnwick::shell {

// Spawns one thread with `stack_bytes` of stack, named `name` where the OS keeps thread names,
// runs `body` on it and joins it. Fails, without running `body`, when the thread cannot be
// created; the error text is the system's.
Result<void> run_on_thread_with_stack(std::size_t stack_bytes, std::string_view name,
                                      std::function<void()> body);

}  // namespace tarnwick::shell
