/*
 * Tries the newest scaling function the system provides and moves to an older one only when the
 * newer is missing, not when it fails.
 */
#include "platform/win32/dpi_awareness.h"

namespace tarnwick::win32 {

void apply_dpi_awareness(const DpiAwarenessFunctions& functions) {
  if (functions.set_process_dpi_awareness_context) {
    if (!functions.set_process_dpi_awareness_context(kPerMonitorAwareV2Context)) {
      (void)functions.set_process_dpi_awareness_context(kPerMonitorAwareContext);
    }
    // Reached even if both contexts were refused.
    return;
  }
  if (functions.set_process_dpi_awareness) {
    (void)functions.set_process_dpi_awareness(kProcessPerMonitorDpiAware);
    return;
  }
  if (functions.set_process_dpi_aware) (void)functions.set_process_dpi_aware();
}

}  // namespace tarnwick::win32
