// Toast delivery through the Windows Runtime, run under Wine: with Wine's own runtime (which has
// no toast classes) and with a fake runtime that records every call.
#include "platform/win32/toast/win32_toast_notifier.h"

#include <gtest/gtest.h>
#include <winstring.h>

#include <string>
#include <vector>

#include "platform/win32/support/error_text.h"
#include "platform/win32/toast/winrt_toast_interfaces.h"

namespace tarnwick::win32 {
namespace {

namespace rt = winrt;

// The length comes from the string object, not from a terminator, so embedded null characters
// would be kept. A null HSTRING is a valid empty string and gives an empty result.
std::wstring text_of(HSTRING string) {
  UINT32 length = 0;
  const wchar_t* buffer = WindowsGetStringRawBuffer(string, &length);
  return std::wstring(buffer, length);
}

// Reference counting shared by the fakes: the test checks that every reference handed out is
// given back.
struct Counted {
  // Starts at 0 because the fakes are plain members of other objects, not created by a reference.
  // Reaching 0 again therefore deletes nothing; it only means that references taken and given back
  // are balanced.
  LONG references = 0;
  ULONG add() { return static_cast<ULONG>(++references); }
  ULONG release() { return static_cast<ULONG>(--references); }
};

// The IInspectable part every fake shares.
#define TARNWICK_FAKE_INSPECTABLE                                    \
  ULONG STDMETHODCALLTYPE AddRef() override {                        \
    return count.add();                                              \
  }                                                                  \
  ULONG STDMETHODCALLTYPE Release() override {                       \
    return count.release();                                          \
  }                                                                  \
  HRESULT STDMETHODCALLTYPE GetIids(ULONG*, IID**) override {        \
    return E_NOTIMPL;                                                \
  }                                                                  \
  HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING*) override { \
    return E_NOTIMPL;                                                \
  }                                                                  \
  HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel*) override {    \
    return E_NOTIMPL;                                                \
  }                                                                  \
  Counted count;

struct FakeToast : rt::IToastNotification {
  TARNWICK_FAKE_INSPECTABLE
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    // No other interface is offered, so the code under test must work with the toast pointer
    // exactly as the factory returned it.
    return E_NOINTERFACE;
  }
};

// One object with both document interfaces, as the real XmlDocument class has.
struct FakeXmlDocument : rt::IXmlDocumentIO {
  // A member object instead of a second base class, since both interfaces bring their own
  // IInspectable methods. Counting and queries go to the owner, so the two pointers behave as one
  // COM object with one shared count.
  struct Document : rt::IXmlDocument {
    FakeXmlDocument* owner = nullptr;
    ULONG STDMETHODCALLTYPE AddRef() override { return owner->count.add(); }
    ULONG STDMETHODCALLTYPE Release() override { return owner->count.release(); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
      return owner->QueryInterface(iid, out);
    }
    HRESULT STDMETHODCALLTYPE GetIids(ULONG*, IID**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel*) override { return E_NOTIMPL; }
  } document;

  // The document points back at the object that contains it. A copied fake would have a document
  // still pointing at the source, so the fake has to stay where it was built.
  FakeXmlDocument() { document.owner = this; }
  TARNWICK_FAKE_INSPECTABLE
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    // IUnknown gives the same pointer whichever of the two interfaces is asked, because the
    // document forwards its queries here. COM requires this for comparing object identity.
    if (iid == rt::kIidXmlDocumentIO || iid == IID_IUnknown) {
      *out = static_cast<rt::IXmlDocumentIO*>(this);
    } else if (iid == rt::kIidXmlDocument) {
      *out = &document;
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    // Reached only when an interface was found: a successful query hands the caller a reference, a
    // refused one does not.
    count.add();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE LoadXml(HSTRING xml) override {
    // Recorded before the result is returned, so a load set to fail is listed too.
    loaded.push_back(text_of(xml));
    return load_result;
  }
  std::vector<std::wstring> loaded;
  HRESULT load_result = S_OK;
};

struct FakeToastFactory : rt::IToastNotificationFactory {
  TARNWICK_FAKE_INSPECTABLE
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE CreateToastNotification(rt::IXmlDocument* content,
                                                    rt::IToastNotification** out) override {
    // The pointer is kept only to be compared later. No reference is taken for it, so the record
    // does not disturb the count.
    contents.push_back(content);
    if (FAILED(create_result))
      return create_result;
    // Every creation hands out the same toast object and adds one reference, so several toasts are
    // told apart by the number of calls, not by address.
    toast.count.add();
    *out = &toast;
    return S_OK;
  }
  std::vector<rt::IXmlDocument*> contents;
  HRESULT create_result = S_OK;
  FakeToast toast;
};

struct FakeNotifier : rt::IToastNotifier {
  TARNWICK_FAKE_INSPECTABLE
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE Show(rt::IToastNotification* notification) override {
    // Recorded even when the result is a failure, which is why the failure test cannot expect an
    // empty list for this step.
    shown.push_back(notification);
    return show_result;
  }
  std::vector<rt::IToastNotification*> shown;
  HRESULT show_result = S_OK;
};

struct FakeManager : rt::IToastNotificationManagerStatics {
  TARNWICK_FAKE_INSPECTABLE
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE CreateToastNotifier(rt::IToastNotifier**) override {
    // Creating a notifier without an id is the wrong path for these requests: it fails, and the
    // counter lets a test prove that it was not tried.
    ++default_notifiers;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE CreateToastNotifierWithId(HSTRING id,
                                                      rt::IToastNotifier** out) override {
    app_ids.push_back(text_of(id));
    // On failure neither the output pointer nor the count is touched, so the caller has nothing to
    // release.
    if (FAILED(notifier_result))
      return notifier_result;
    notifier.count.add();
    *out = &notifier;
    return S_OK;
  }
  std::vector<std::wstring> app_ids;
  int default_notifiers = 0;
  HRESULT notifier_result = S_OK;
  FakeNotifier notifier;
};

// The fake runtime: which classes were asked for, and what each activation answers.
struct FakeRuntime {
  FakeXmlDocument xml;
  FakeToastFactory toast_factory;
  FakeManager manager;
  std::vector<std::wstring> activated;
  std::vector<std::wstring> factories;
  HRESULT activate_result = S_OK;
  HRESULT toast_factory_result = S_OK;
  HRESULT manager_result = S_OK;

  // Adds the counts of the five fakes that can be handed out. The inner document needs no term of
  // its own because it counts on the XML object.
  LONG outstanding() const {
    return xml.count.references + toast_factory.count.references + manager.count.references +
           toast_factory.toast.count.references + manager.notifier.count.references;
  }
};

// The two activation functions below have no parameter for context, so they find the current fake
// runtime here. It has to be set before a notifier with these functions is used.
FakeRuntime* g_runtime = nullptr;

// Any class name gets the XML object; the name is only recorded, and the test compares it. The
// result is the loading interface, so the caller must query for the document interface it needs to
// create a toast.
HRESULT WINAPI fake_activate_instance(HSTRING class_id, IInspectable** out) {
  g_runtime->activated.push_back(text_of(class_id));
  if (FAILED(g_runtime->activate_result))
    return g_runtime->activate_result;
  // This reference belongs to the caller, who must release it even if a later step fails.
  g_runtime->xml.count.add();
  *out = static_cast<rt::IXmlDocumentIO*>(&g_runtime->xml);
  return S_OK;
}

HRESULT WINAPI fake_get_activation_factory(HSTRING class_id, REFIID iid, void** out) {
  const std::wstring name = text_of(class_id);
  // Recorded before the name is examined, so refused and failed requests appear in the list as
  // well.
  g_runtime->factories.push_back(name);
  *out = nullptr;
  // The class name and the interface id must belong together; asking the right class for the wrong
  // interface ends in E_NOINTERFACE.
  if (name == rt::kToastNotificationClass && iid == rt::kIidToastNotificationFactory) {
    if (FAILED(g_runtime->toast_factory_result))
      return g_runtime->toast_factory_result;
    g_runtime->toast_factory.count.add();
    *out = static_cast<rt::IToastNotificationFactory*>(&g_runtime->toast_factory);
    return S_OK;
  }
  if (name == rt::kToastNotificationManagerClass &&
      iid == rt::kIidToastNotificationManagerStatics) {
    if (FAILED(g_runtime->manager_result))
      return g_runtime->manager_result;
    g_runtime->manager.count.add();
    *out = static_cast<rt::IToastNotificationManagerStatics*>(&g_runtime->manager);
    return S_OK;
  }
  // Covers unknown classes and mismatched interfaces. The output pointer was already cleared
  // above.
  return E_NOINTERFACE;
}

class FakeRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { g_runtime = &m_runtime; }
  void TearDown() override { g_runtime = nullptr; }

  // Returns a new notifier each time. The tests call show on the temporary, which is destroyed at
  // the end of that statement, so anything it still held is released before outstanding is
  // checked.
  Win32ToastNotifier notifier() {
    return Win32ToastNotifier({fake_get_activation_factory, fake_activate_instance});
  }

  FakeRuntime m_runtime;
};

// Title, body and silence are set to agree with the document, but the delivery is expected to pass
// on the document itself.
shell::ToastRequest alert_request() {
  shell::ToastRequest request;
  request.app_id = "com.tarnwick.desktop";
  // UTF-8 in the document reaches the runtime as the same characters in UTF-16.
  request.document =
      "<toast duration=\"short\" ><visual><binding template=\"ToastGeneric\">"
      "<text id=\"1\">2330 台積電 &amp; 到價</text><text id=\"2\"></text><text id=\"3\">"
      "&lt;600&gt;</text></binding></visual><audio silent=\"true\"/></toast>";
  request.title = "2330 台積電 & 到價";
  request.body = "<600>";
  request.silent = true;
  return request;
}

TEST_F(FakeRuntimeTest, ShowsTheDocumentUnderTheApplicationId) {
  const shell::ToastRequest request = alert_request();
  auto shown = notifier().show(request);
  ASSERT_TRUE(shown) << shown.error();

  // Comparing with a one-element list checks the name and also that there was exactly one
  // activation.
  EXPECT_EQ(m_runtime.activated, std::vector<std::wstring>{rt::kXmlDocumentClass});
  // The document arrives character for character: entities such as &amp; stay encoded, and even
  // the blank before the first > is kept. The escapes spell the same characters as the UTF-8 text
  // of the request.
  EXPECT_EQ(m_runtime.xml.loaded,
            std::vector<std::wstring>{
                L"<toast duration=\"short\" ><visual><binding template=\"ToastGeneric\">"
                L"<text id=\"1\">2330 \u53f0\u7a4d\u96fb &amp; \u5230\u50f9</text>"
                L"<text id=\"2\"></text><text id=\"3\">&lt;600&gt;</text></binding></visual>"
                L"<audio silent=\"true\"/></toast>"});
  // The toast is made from that document, the notifier is the one for the id, and it shows
  // exactly that toast, once.
  EXPECT_EQ(m_runtime.factories, (std::vector<std::wstring>{rt::kToastNotificationClass,
                                                            rt::kToastNotificationManagerClass}));
  // A fatal check, because the next line reads the first element.
  ASSERT_EQ(m_runtime.toast_factory.contents.size(), 1u);
  // The address is that of the inner document, so the notifier must have obtained the second
  // interface from the very object it loaded the text into.
  EXPECT_EQ(m_runtime.toast_factory.contents[0], &m_runtime.xml.document);
  EXPECT_EQ(m_runtime.manager.app_ids, std::vector<std::wstring>{L"com.tarnwick.desktop"});
  EXPECT_EQ(m_runtime.manager.default_notifiers, 0);
  EXPECT_EQ(m_runtime.manager.notifier.shown,
            std::vector<rt::IToastNotification*>{&m_runtime.toast_factory.toast});
  EXPECT_EQ(m_runtime.outstanding(), 0) << "a reference was not given back";
}

TEST_F(FakeRuntimeTest, EachToastIsIndependent) {
  shell::ToastRequest first = alert_request();
  shell::ToastRequest second = alert_request();
  // Braces and backslashes in an id must reach the runtime unchanged.
  second.app_id = "{1AC14E77-02E7-4E5D-B744-2EB1AE5198B7}\\WindowsPowerShell\\v1.0\\powershell.exe";
  ASSERT_TRUE(notifier().show(first));
  ASSERT_TRUE(notifier().show(second));
  EXPECT_EQ(
      m_runtime.manager.app_ids,
      (std::vector<std::wstring>{
          L"com.tarnwick.desktop",
          L"{1AC14E77-02E7-4E5D-B744-2EB1AE5198B7}\\WindowsPowerShell\\v1.0\\powershell.exe"}));
  // Both entries are the same fake toast, so the number of calls is what shows two deliveries.
  EXPECT_EQ(m_runtime.manager.notifier.shown.size(), 2u);
  EXPECT_EQ(m_runtime.outstanding(), 0);
}

// A failure at any step ends the delivery there: nothing later is called, nothing is shown, every
// reference taken so far is given back, and the failure names the step.
TEST_F(FakeRuntimeTest, AFailingStepEndsTheDelivery) {
  struct Case {
    const char* step;
    HRESULT FakeRuntime::*runtime_result;
    HRESULT FakeXmlDocument::*xml_result;
    HRESULT FakeToastFactory::*factory_result;
    HRESULT FakeManager::*manager_result;
    HRESULT FakeNotifier::*notifier_result;
  };
  const HRESULT kClassNotRegistered = static_cast<HRESULT>(0x80040154);
  // The HRESULT in the Windows pieces' one wording: the system's message, then its code.
  ASSERT_TRUE(hresult_text(kClassNotRegistered).ends_with("(HRESULT 0x80040154)"));
  const Case cases[] = {
      {"activating XmlDocument", &FakeRuntime::activate_result, nullptr, nullptr, nullptr, nullptr},
      {"LoadXml", nullptr, &FakeXmlDocument::load_result, nullptr, nullptr, nullptr},
      {"the ToastNotification factory", &FakeRuntime::toast_factory_result, nullptr, nullptr,
       nullptr, nullptr},
      {"CreateToastNotification", nullptr, nullptr, &FakeToastFactory::create_result, nullptr,
       nullptr},
      {"the ToastNotificationManager", &FakeRuntime::manager_result, nullptr, nullptr, nullptr,
       nullptr},
      {"CreateToastNotifierWithId", nullptr, nullptr, nullptr, &FakeManager::notifier_result,
       nullptr},
      {"Show", nullptr, nullptr, nullptr, nullptr, &FakeNotifier::show_result},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    FakeRuntime runtime;
    g_runtime = &runtime;
    if (c.runtime_result)
      runtime.*c.runtime_result = kClassNotRegistered;
    if (c.xml_result)
      runtime.xml.*c.xml_result = kClassNotRegistered;
    if (c.factory_result)
      runtime.toast_factory.*c.factory_result = kClassNotRegistered;
    if (c.manager_result)
      runtime.manager.*c.manager_result = kClassNotRegistered;
    if (c.notifier_result)
      runtime.manager.notifier.*c.notifier_result = kClassNotRegistered;

    auto shown = notifier().show(alert_request());
    ASSERT_FALSE(shown);
    EXPECT_EQ(shown.error(),
              "toast: " + std::string(c.step) + " failed: " + hresult_text(kClassNotRegistered));
    if (std::string(c.step) != "Show") {
      EXPECT_TRUE(runtime.manager.notifier.shown.empty());
    }
    EXPECT_EQ(runtime.outstanding(), 0);
  }
  g_runtime = &m_runtime;
}

TEST_F(FakeRuntimeTest, TextThatIsNotUtf8IsRefusedBeforeTheRuntime) {
  shell::ToastRequest request = alert_request();
  // The byte 0xff is invalid anywhere in UTF-8, so the document cannot be converted to UTF-16.
  request.document = "<toast>\xff</toast>";
  EXPECT_FALSE(notifier().show(request));
  // No activation was recorded, so the conversion comes before the first runtime call.
  EXPECT_TRUE(m_runtime.activated.empty());
}

// Wine registers neither the toast nor the XML classes: every toast fails at its first step and
// nothing breaks.
TEST(Win32ToastNotifierUnderWine, FailsWithoutTheToastClasses) {
  Win32ToastNotifier notifier;
  for (int i = 0; i < 2; ++i) {
    auto shown = notifier.show(alert_request());
    ASSERT_FALSE(shown);
    EXPECT_EQ(shown.error().rfind("toast: activating XmlDocument failed: ", 0), 0u)
        << shown.error();
    EXPECT_NE(shown.error().find("(HRESULT 0x"), std::string::npos) << shown.error();
  }
}

}  // namespace
}  // namespace tarnwick::win32
