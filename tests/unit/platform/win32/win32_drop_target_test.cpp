// Files dragged over a window under Wine, with OLE's part played by the test: the drop target's
// methods are called as DoDragDrop calls them, with a made-up data object that holds CF_HDROP.
// The delegate hears entering (with the paths, in UTF-8), moves, the drop and leaving, at client
// positions; drags without files and a disconnected target report nothing.
#include "platform/win32/win32_drop_target.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/win32_window.h"
#include "unit/shell/quiet_window_delegate.h"

namespace tarnwick::win32 {
namespace {

using ::testing::ElementsAre;
using Kind = shell::DragEvent::Kind;

class DragRecorder : public shell::testing::QuietWindowDelegate {
 public:
  void on_drag(const shell::DragEvent& event) override { events.push_back(event); }

  std::vector<shell::DragEvent> events;
};

// A data object holding files (CF_HDROP, wide paths) or, without paths, only text.
class DraggedData final : public IDataObject {
 public:
  explicit DraggedData(std::vector<std::wstring> paths) : m_paths(std::move(paths)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDataObject)) {
      *object = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
  ULONG STDMETHODCALLTYPE Release() override { return --m_references; }  // lives on the stack

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK)
      return DV_E_FORMATETC;
    // DROPFILES, then each path with its terminator, then one more terminator.
    std::size_t characters = 1;
    for (const auto& path : m_paths)
      characters += path.size() + 1;
    const std::size_t bytes = sizeof(DROPFILES) + characters * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    auto* text = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(files) + sizeof(DROPFILES));
    for (const auto& path : m_paths) {
      std::memcpy(text, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
      text += path.size() + 1;
    }
    GlobalUnlock(memory);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    const bool files = format != nullptr && format->cfFormat == CF_HDROP &&
                       (format->tymed & TYMED_HGLOBAL) != 0 && !m_paths.empty();
    return files ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

 private:
  std::vector<std::wstring> m_paths;
  ULONG m_references = 1;
};

shell::WindowAttributes window_attributes() {
  shell::WindowAttributes attributes;
  attributes.label = "main";
  attributes.title = "Drops";
  attributes.width = 400;
  attributes.height = 300;
  attributes.x = 120;
  attributes.y = 90;
  return attributes;
}

// The screen point of a client position of `window`.
POINTL screen_point(HWND window, LONG x, LONG y) {
  POINT point{x, y};
  ClientToScreen(window, &point);
  return POINTL{point.x, point.y};
}

struct Target {
  explicit Target(HWND window, shell::WindowDelegate& delegate)
      : target(FileDropTarget::create(window, delegate)) {}
  ~Target() { target->Release(); }
  FileDropTarget* target;
};

TEST(FileDropTarget, ReportsEnterMovesDropAndLeaveWithPathsAndClientPositions) {
  DragRecorder delegate;
  auto window = Win32Window::create(window_attributes(), delegate);
  ASSERT_TRUE(window) << window.error();
  HWND handle = (*window)->handle();
  Target drop(handle, delegate);
  DraggedData files({L"C:\\報告\\一月.csv", L"Z:\\tmp\\a b.txt"});
  DWORD effect = 0;

  ASSERT_EQ(drop.target->DragEnter(&files, MK_LBUTTON, screen_point(handle, 10, 20), &effect),
            S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  ASSERT_EQ(drop.target->DragOver(MK_LBUTTON, screen_point(handle, 30, 40), &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  // OLE asks again while the pointer rests: no second report of the same place.
  ASSERT_EQ(drop.target->DragOver(MK_LBUTTON, screen_point(handle, 30, 40), &effect), S_OK);
  ASSERT_EQ(drop.target->DragLeave(), S_OK);
  // The next drag ends with a drop.
  ASSERT_EQ(drop.target->DragEnter(&files, MK_LBUTTON, screen_point(handle, 5, 6), &effect), S_OK);
  ASSERT_EQ(drop.target->Drop(&files, 0, screen_point(handle, 50, 60), &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));

  const std::vector<std::string> paths = {
      "C:\\\xE5\xA0\xB1\xE5\x91\x8A\\\xE4\xB8\x80\xE6\x9C\x88.csv", "Z:\\tmp\\a b.txt"};
  struct Expected {
    Kind kind;
    std::vector<std::string> paths;
    shell::PhysicalPosition position;
  };
  const Expected expected[] = {
      {Kind::kEnter, paths, {10, 20}}, {Kind::kOver, {}, {30, 40}},    {Kind::kLeave, {}, {0, 0}},
      {Kind::kEnter, paths, {5, 6}},   {Kind::kDrop, paths, {50, 60}},
  };
  ASSERT_EQ(delegate.events.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE("event " + std::to_string(i));
    EXPECT_EQ(delegate.events[i].kind, expected[i].kind);
    EXPECT_EQ(delegate.events[i].paths, expected[i].paths);
    EXPECT_EQ(delegate.events[i].position, expected[i].position);
  }
}

TEST(FileDropTarget, RefusesDragsWithoutFilesAndReportsNothingOnceDisconnected) {
  DragRecorder delegate;
  auto window = Win32Window::create(window_attributes(), delegate);
  ASSERT_TRUE(window) << window.error();
  HWND handle = (*window)->handle();
  struct Case {
    const char* name;
    std::vector<std::wstring> paths;
    bool disconnected;
  };
  const Case cases[] = {
      {"text, no files", {}, false},
      {"files, but the window is gone for the shell", {L"C:\\a.txt"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Target drop(handle, delegate);
    if (c.disconnected)
      drop.target->disconnect();
    DraggedData data(c.paths);
    DWORD effect = DROPEFFECT_COPY;
    ASSERT_EQ(drop.target->DragEnter(&data, MK_LBUTTON, screen_point(handle, 1, 2), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    effect = DROPEFFECT_COPY;
    ASSERT_EQ(drop.target->DragOver(MK_LBUTTON, screen_point(handle, 3, 4), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    effect = DROPEFFECT_COPY;
    ASSERT_EQ(drop.target->Drop(&data, 0, screen_point(handle, 3, 4), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    ASSERT_EQ(drop.target->DragLeave(), S_OK);
    EXPECT_TRUE(delegate.events.empty());
  }
}

// The window takes dropped files only when asked: OLE then knows a drop target over it (a second
// registration is refused), and none once it is switched off again or the window is gone.
TEST(FileDropTarget, TheWindowRegistersItsTargetOnlyWhenAsked) {
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  DragRecorder delegate;
  auto window = Win32Window::create(window_attributes(), delegate);
  ASSERT_TRUE(window) << window.error();
  HWND handle = (*window)->handle();
  Target probe(handle, delegate);
  const auto registered = [&] {
    const HRESULT result = RegisterDragDrop(handle, probe.target);
    if (SUCCEEDED(result)) {
      RevokeDragDrop(handle);
      return false;  // nothing was registered before
    }
    EXPECT_EQ(result, DRAGDROP_E_ALREADYREGISTERED);
    return true;
  };
  EXPECT_FALSE(registered());
  ASSERT_TRUE((*window)->set_file_drops(true));
  EXPECT_TRUE(registered());
  ASSERT_TRUE((*window)->set_file_drops(true));  // once only
  EXPECT_TRUE(registered());
  ASSERT_TRUE((*window)->set_file_drops(false));
  EXPECT_FALSE(registered());
  ASSERT_TRUE((*window)->set_file_drops(true));
  ASSERT_TRUE((*window)->destroy());
  EXPECT_FALSE((*window)->set_file_drops(true));
  window->reset();
  OleUninitialize();
}

}  // namespace
}  // namespace tarnwick::win32
