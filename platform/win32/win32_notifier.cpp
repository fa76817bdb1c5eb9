/*
 * Answers each toast with a fixed failure, once COM is set up on the calling thread.
 */
#include "platform/win32/win32_notifier.h"

#include "platform/win32/win32_com.h"

namespace tarnwick::win32 {

Result<void> Win32Notifier::show(const shell::ToastRequest& toast) {
  (void)toast;
  ensure_com_on_this_thread();
  return fail("toast notifications are not yet supported by this build");
}

}  // namespace tarnwick::win32
