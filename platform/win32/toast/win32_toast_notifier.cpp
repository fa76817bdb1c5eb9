#include "platform/win32/toast/win32_toast_notifier.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/win32/toast/winrt_toast_interfaces.h"

namespace tarnwick::win32 {
namespace {

// combase.dll's entry points, looked up once per process. Absent before Windows 8.
struct Combase {
  HRESULT(WINAPI* initialize)(int init_type) = nullptr;
  void(WINAPI* uninitialize)() = nullptr;
  HRESULT(WINAPI* get_activation_factory)(HSTRING, REFIID, void**) = nullptr;
  HRESULT(WINAPI* activate_instance)(HSTRING, IInspectable**) = nullptr;
  HRESULT(WINAPI* create_string)(const wchar_t*, UINT32, HSTRING*) = nullptr;
  HRESULT(WINAPI* delete_string)(HSTRING) = nullptr;

  bool complete() const {
    return initialize && uninitialize && get_activation_factory && activate_instance &&
           create_string && delete_string;
  }
};

template <typename Function>
void look_up(HMODULE module, const char* name, Function& into) {
  into = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const Combase& combase() {
  static const Combase functions = [] {
    Combase found;
    HMODULE module = LoadLibraryExW(L"combase.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr)
      return found;
    look_up(module, "RoInitialize", found.initialize);
    look_up(module, "RoUninitialize", found.uninitialize);
    look_up(module, "RoGetActivationFactory", found.get_activation_factory);
    look_up(module, "RoActivateInstance", found.activate_instance);
    look_up(module, "WindowsCreateString", found.create_string);
    look_up(module, "WindowsDeleteString", found.delete_string);
    return found;
  }();
  return functions;
}

constexpr int kRoInitMultithreaded = 1;

Error failure(std::string_view step, HRESULT result) {
  if (SUCCEEDED(result))
    result = E_POINTER;  // succeeded without handing out an object
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  return fail("toast: " + std::string(step) + " failed (HRESULT " + code + ")");
}

// An owned interface pointer.
template <typename Interface>
class Owned {
 public:
  Owned() = default;
  ~Owned() {
    if (m_pointer != nullptr)
      m_pointer->Release();
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Interface* get() const { return m_pointer; }
  Interface** put() { return &m_pointer; }
  void** put_void() { return reinterpret_cast<void**>(&m_pointer); }

 private:
  Interface* m_pointer = nullptr;
};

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

  HRESULT assign(std::wstring_view text) {
    return combase().create_string(text.data(), static_cast<UINT32>(text.size()), &m_string);
  }
  HSTRING get() const { return m_string; }

 private:
  HSTRING m_string = nullptr;
};

// UTF-8 to UTF-16; nothing for text that is not UTF-8.
bool widen(std::string_view text, std::wstring& out) {
  out.clear();
  if (text.empty())
    return true;
  if (text.size() > 0x7FFFFFFF)
    return false;
  const int size = static_cast<int>(text.size());
  const int units =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (units <= 0)
    return false;
  out.resize(static_cast<std::size_t>(units));
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, out.data(), units) ==
         units;
}

// The notifier's thread enters the multithreaded apartment of the Windows Runtime.
ApartmentThread::Apartment runtime_apartment() {
  return {
      [] { return combase().complete() ? combase().initialize(kRoInitMultithreaded) : E_NOTIMPL; },
      [] { combase().uninitialize(); }};
}

Result<void> show_in_this_apartment(const Win32ToastNotifier::Activation& activation,
                                    const shell::ToastRequest& toast);

}  // namespace

Win32ToastNotifier::Win32ToastNotifier()
    : m_activation{combase().get_activation_factory, combase().activate_instance},
      m_thread(runtime_apartment()) {}

Win32ToastNotifier::Win32ToastNotifier(Activation activation)
    : m_activation(activation), m_thread(runtime_apartment()) {}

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
  std::wstring document;
  std::wstring app_id;
  if (!widen(toast.document, document))
    return fail("toast: the document is not UTF-8");
  if (!widen(toast.app_id, app_id))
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
        std::pair{&xml, std::wstring_view(document)}, std::pair{&id, std::wstring_view(app_id)}}) {
    const HRESULT created = string->assign(text);
    if (FAILED(created))
      return failure("WindowsCreateString", created);
  }

  // 1. The document.
  Owned<IInspectable> instance;
  HRESULT result = activation.activate_instance(xml_class.get(), instance.put());
  if (FAILED(result) || !instance.get())
    return failure("activating XmlDocument", result);
  Owned<winrt::IXmlDocumentIO> loader;
  result = instance.get()->QueryInterface(winrt::kIidXmlDocumentIO, loader.put_void());
  if (FAILED(result) || !loader.get())
    return failure("XmlDocument as IXmlDocumentIO", result);
  result = loader.get()->LoadXml(xml.get());
  if (FAILED(result))
    return failure("LoadXml", result);
  Owned<winrt::IXmlDocument> content;
  result = instance.get()->QueryInterface(winrt::kIidXmlDocument, content.put_void());
  if (FAILED(result) || !content.get())
    return failure("XmlDocument as IXmlDocument", result);

  // 2. The toast.
  Owned<winrt::IToastNotificationFactory> toasts;
  result = activation.get_activation_factory(toast_class.get(), winrt::kIidToastNotificationFactory,
                                             toasts.put_void());
  if (FAILED(result) || !toasts.get())
    return failure("the ToastNotification factory", result);
  Owned<winrt::IToastNotification> notification;
  result = toasts.get()->CreateToastNotification(content.get(), notification.put());
  if (FAILED(result) || !notification.get())
    return failure("CreateToastNotification", result);

  // 3. The notifier for the application id, and the toast shown.
  Owned<winrt::IToastNotificationManagerStatics> manager;
  result = activation.get_activation_factory(
      manager_class.get(), winrt::kIidToastNotificationManagerStatics, manager.put_void());
  if (FAILED(result) || !manager.get())
    return failure("the ToastNotificationManager", result);
  Owned<winrt::IToastNotifier> notifier;
  result = manager.get()->CreateToastNotifierWithId(id.get(), notifier.put());
  if (FAILED(result) || !notifier.get())
    return failure("CreateToastNotifierWithId", result);
  result = notifier.get()->Show(notification.get());
  if (FAILED(result))
    return failure("Show", result);
  return success();
}

}  // namespace
}  // namespace tarnwick::win32
