#include "platform/win32/toast/win32_toast_notifier.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/support/com_ref.h"
#include "platform/win32/support/error_text.h"
#include "platform/win32/support/system_function.h"
#include "platform/win32/support/wide_text.h"
#include "platform/win32/toast/winrt_toast_interfaces.h"

namespace tarnwick::win32 {
namespace {

// combase.dll's entry points, looked up once per process. Absent before Windows 8. The thread's
// apartment is entered through com_apartment.h.
struct Combase {
  HRESULT(WINAPI* get_activation_factory)(HSTRING, REFIID, void**) = nullptr;
  HRESULT(WINAPI* activate_instance)(HSTRING, IInspectable**) = nullptr;
  HRESULT(WINAPI* create_string)(const wchar_t*, UINT32, HSTRING*) = nullptr;
  HRESULT(WINAPI* delete_string)(HSTRING) = nullptr;

  bool complete() const {
    return get_activation_factory && activate_instance && create_string && delete_string;
  }
};

template <typename Function>
void look_up(const char* name, Function& into) {
  into = system_function<Function>(L"combase.dll", name);
}

const Combase& combase() {
  static const Combase functions = [] {
    Combase found;
    look_up("RoGetActivationFactory", found.get_activation_factory);
    look_up("RoActivateInstance", found.activate_instance);
    look_up("WindowsCreateString", found.create_string);
    look_up("WindowsDeleteString", found.delete_string);
    return found;
  }();
  return functions;
}

Error failure(std::string_view step, HRESULT result) {
  if (SUCCEEDED(result))
    result = E_POINTER;  // succeeded without handing out an object
  return fail("toast: " + std::string(step) + " failed: " + hresult_text(result));
}

// An owned HSTRING holding a copy of the text.
class RuntimeString {
 public:
  ~RuntimeString() {
    if (m_string != nullptr)
      combase().delete_string(m_string);
  }
  RuntimeString() = default;
  RuntimeString(const RuntimeString&) = delete;
  RuntimeString& operator=(const RuntimeString&) = delete;

  // Meant for one call per object, since an earlier string would not be deleted. Empty text
  // succeeds and leaves a null HSTRING, which is how the Windows Runtime represents an empty
  // string.
  HRESULT assign(std::wstring_view text) {
    return combase().create_string(text.data(), static_cast<UINT32>(text.size()), &m_string);
  }
  HSTRING get() const { return m_string; }

 private:
  HSTRING m_string = nullptr;
};

Result<void> show_in_this_apartment(const Win32ToastNotifier::Activation& activation,
                                    const shell::ToastRequest& toast);

}  // namespace

Win32ToastNotifier::Win32ToastNotifier()
    : m_activation{combase().get_activation_factory, combase().activate_instance},
      m_thread(ApartmentKind::kRuntime) {}

Win32ToastNotifier::Win32ToastNotifier(Activation activation)
    : m_activation(activation), m_thread(ApartmentKind::kRuntime) {}

Result<void> Win32ToastNotifier::show(const shell::ToastRequest& toast) {
  if (!combase().complete() || m_activation.get_activation_factory == nullptr ||
      m_activation.activate_instance == nullptr) {
    return fail("toast: this system has no Windows Runtime");
  }
  Result<void> outcome = fail("toast: not shown");
  m_thread.run([&](HRESULT entered) {
    outcome = FAILED(entered) ? failure("RoInitialize", entered)
                              : show_in_this_apartment(m_activation, toast);
  });
  return outcome;
}

namespace {

Result<void> show_in_this_apartment(const Win32ToastNotifier::Activation& activation,
                                    const shell::ToastRequest& toast) {
  const std::optional<std::wstring> document = to_wide_exact(toast.document);
  if (!document)
    return fail("toast: the document is not UTF-8");
  const std::optional<std::wstring> app_id = to_wide_exact(toast.app_id);
  if (!app_id)
    return fail("toast: the application id is not UTF-8");

  RuntimeString xml_class;
  RuntimeString toast_class;
  RuntimeString manager_class;
  RuntimeString xml;
  RuntimeString id;
  for (auto [string, text] :
       {std::pair{&xml_class, std::wstring_view(winrt::kXmlDocumentClass)},
        std::pair{&toast_class, std::wstring_view(winrt::kToastNotificationClass)},
        std::pair{&manager_class, std::wstring_view(winrt::kToastNotificationManagerClass)},
        std::pair{&xml, std::wstring_view(*document)},
        std::pair{&id, std::wstring_view(*app_id)}}) {
    const HRESULT created = string->assign(text);
    if (FAILED(created))
      return failure("WindowsCreateString", created);
  }

  // 1. The document.
  ComRef<IInspectable> instance;
  HRESULT result = activation.activate_instance(xml_class.get(), instance.put());
  if (FAILED(result) || !instance)
    return failure("activating XmlDocument", result);
  ComRef<winrt::IXmlDocumentIO> loader;
  result = instance->QueryInterface(winrt::kIidXmlDocumentIO, loader.put_void());
  if (FAILED(result) || !loader)
    return failure("XmlDocument as IXmlDocumentIO", result);
  result = loader->LoadXml(xml.get());
  if (FAILED(result))
    return failure("LoadXml", result);
  ComRef<winrt::IXmlDocument> content;
  result = instance->QueryInterface(winrt::kIidXmlDocument, content.put_void());
  if (FAILED(result) || !content)
    return failure("XmlDocument as IXmlDocument", result);

  // 2. The toast.
  ComRef<winrt::IToastNotificationFactory> toasts;
  result = activation.get_activation_factory(toast_class.get(), winrt::kIidToastNotificationFactory,
                                             toasts.put_void());
  if (FAILED(result) || !toasts)
    return failure("the ToastNotification factory", result);
  ComRef<winrt::IToastNotification> notification;
  result = toasts->CreateToastNotification(content.get(), notification.put());
  if (FAILED(result) || !notification)
    return failure("CreateToastNotification", result);

  // 3. The notifier for the application id, and the toast shown.
  ComRef<winrt::IToastNotificationManagerStatics> manager;
  result = activation.get_activation_factory(
      manager_class.get(), winrt::kIidToastNotificationManagerStatics, manager.put_void());
  if (FAILED(result) || !manager)
    return failure("the ToastNotificationManager", result);
  ComRef<winrt::IToastNotifier> notifier;
  result = manager->CreateToastNotifierWithId(id.get(), notifier.put());
  if (FAILED(result) || !notifier)
    return failure("CreateToastNotifierWithId", result);
  result = notifier->Show(notification.get());
  if (FAILED(result))
    return failure("Show", result);
  return success();
}

}  // namespace
}  // namespace tarnwick::win32
