// Desktop notifications on Windows. Toasts through the Windows Runtime come with the web view
// layer; until then every toast fails with a plain text, so a page's notify call is rejected
// rather than silently lost.
#pragma once

#include "shell/platform.h"

namespace tarnwick::win32 {

// Any thread.
class Win32Notifier : public shell::Notifier {
 public:
  Result<void> show(const shell::ToastRequest& toast) override;
};

}  // namespace tarnwick::win32
