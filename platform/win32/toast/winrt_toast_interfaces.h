// The few Windows Runtime interfaces toast delivery calls, declared here because mingw-w64 ships
// no header for Windows.UI.Notifications or Windows.Data.Xml.Dom. Each interface lists its
// methods in vtable order up to the last one we call (later methods are never reached through
// these declarations, so they are left out); interfaces we only pass along declare none.
//
// IIDs, method order and the runtime class names were checked once, by hand, against Microsoft's
// own MIDL output in the NuGet package Microsoft.Windows.SDK.CPP 10.0.26100.9457
// (c/Include/10.0.26100.0/winrt/windows.ui.notifications.h and windows.data.xml.dom.h); the
// package restores to over 800 MB, too much to fetch on every test run, so the facts are kept
// here:
//   IXmlDocument                     F7F3A506-1E87-42D6-BCFB-B8C809FA5494
//   IXmlDocumentIO                   6CD0E74E-EE65-4489-9EBF-CA43E87BA637
//       LoadXml, LoadXmlWithSettings, SaveToFileAsync
//   IToastNotification               997E2675-059E-4E60-8B06-1760917C8B80
//   IToastNotificationFactory        04124B20-82C6-4229-B109-FD9ED4662B53
//       CreateToastNotification
//   IToastNotifier                   75927B93-03F3-41EC-91D3-6E5BAC1B38E7
//       Show, Hide, get_Setting, AddToSchedule, RemoveFromSchedule, GetScheduledToastNotifications
//   IToastNotificationManagerStatics 50AC103F-D235-4598-BBEF-98FE4D1A3AD4
//       CreateToastNotifier, CreateToastNotifierWithId, GetTemplateContent
// Every interface derives from IInspectable (IUnknown, then GetIids, GetRuntimeClassName,
// GetTrustLevel) and its methods use the stdcall convention.
//
// Declarations only; any thread.
#pragma once

#include <hstring.h>
#include <inspectable.h>
#include <windows.h>

namespace tarnwick::win32::winrt {

inline constexpr wchar_t kXmlDocumentClass[] = L"Windows.Data.Xml.Dom.XmlDocument";
inline constexpr wchar_t kToastNotificationClass[] = L"Windows.UI.Notifications.ToastNotification";
inline constexpr wchar_t kToastNotificationManagerClass[] =
    L"Windows.UI.Notifications.ToastNotificationManager";

// Windows.Data.Xml.Dom.IXmlDocument: handed to the toast factory, nothing called on it.
inline constexpr IID kIidXmlDocument = {
    0xF7F3A506, 0x1E87, 0x42D6, {0xBC, 0xFB, 0xB8, 0xC8, 0x09, 0xFA, 0x54, 0x94}};
struct IXmlDocument : IInspectable {};

// Windows.Data.Xml.Dom.IXmlDocumentIO
inline constexpr IID kIidXmlDocumentIO = {
    0x6CD0E74E, 0xEE65, 0x4489, {0x9E, 0xBF, 0xCA, 0x43, 0xE8, 0x7B, 0xA6, 0x37}};
struct IXmlDocumentIO : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE LoadXml(HSTRING xml) = 0;
};

// Windows.UI.Notifications.IToastNotification: handed to the notifier, nothing called on it.
inline constexpr IID kIidToastNotification = {
    0x997E2675, 0x059E, 0x4E60, {0x8B, 0x06, 0x17, 0x60, 0x91, 0x7C, 0x8B, 0x80}};
struct IToastNotification : IInspectable {};

// Windows.UI.Notifications.IToastNotificationFactory
inline constexpr IID kIidToastNotificationFactory = {
    0x04124B20, 0x82C6, 0x4229, {0xB1, 0x09, 0xFD, 0x9E, 0xD4, 0x66, 0x2B, 0x53}};
struct IToastNotificationFactory : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE CreateToastNotification(IXmlDocument* content,
                                                            IToastNotification** notification) = 0;
};

// Windows.UI.Notifications.IToastNotifier
inline constexpr IID kIidToastNotifier = {
    0x75927B93, 0x03F3, 0x41EC, {0x91, 0xD3, 0x6E, 0x5B, 0xAC, 0x1B, 0x38, 0xE7}};
struct IToastNotifier : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE Show(IToastNotification* notification) = 0;
};

// Windows.UI.Notifications.IToastNotificationManagerStatics
inline constexpr IID kIidToastNotificationManagerStatics = {
    0x50AC103F, 0xD235, 0x4598, {0xBB, 0xEF, 0x98, 0xFE, 0x4D, 0x1A, 0x3A, 0xD4}};
struct IToastNotificationManagerStatics : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE CreateToastNotifier(IToastNotifier** notifier) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateToastNotifierWithId(HSTRING application_id,
                                                              IToastNotifier** notifier) = 0;
};

}  // namespace tarnwick::win32::winrt
