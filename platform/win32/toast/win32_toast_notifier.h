// Shows the notification service's toasts through the Windows Runtime: the toast document is
// loaded into a Windows.Data.Xml.Dom.XmlDocument, made into a ToastNotification and shown by the
// ToastNotificationManager's notifier for the toast's application id. Every failure comes back
// as a value naming the step and its HRESULT; the notification service drops it (the page has
// its answer already). Nothing is kept between toasts.
//
// Any thread (the notification service calls it from its delivery threads; a call blocks until
// the toast is handed over). The toasts are made on a thread of the notifier's own, in the
// multithreaded apartment of the Windows Runtime whatever the calling thread has; the runtime is
// left there when the notifier goes. Clicking or dismissing a toast has no effect in the program,
// so no handlers are attached.
#pragma once

#include <hstring.h>
#include <inspectable.h>
#include <windows.h>

#include "base/result.h"
#include "platform/win32/apartment_thread.h"
#include "shell/platform.h"

namespace tarnwick::win32 {

class Win32ToastNotifier : public shell::Notifier {
 public:
  // The activation entry points of the Windows Runtime the notifier goes through, with the
  // signatures of RoGetActivationFactory and RoActivateInstance.
  struct Activation {
    HRESULT(WINAPI* get_activation_factory)(HSTRING class_id, REFIID iid, void** factory);
    HRESULT(WINAPI* activate_instance)(HSTRING class_id, IInspectable** instance);
  };

  // Goes through combase.dll's own entry points (looked up once; where the system has none,
  // every toast fails).
  Win32ToastNotifier();
  // Goes through the given entry points (tests hand in a fake runtime).
  explicit Win32ToastNotifier(Activation activation);

  Result<void> show(const shell::ToastRequest& toast) override;

 private:
  Activation m_activation;
  ApartmentThread m_thread;  // last: its tasks use the members above
};

}  // namespace tarnwick::win32
