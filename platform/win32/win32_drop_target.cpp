#include "platform/win32/win32_drop_target.h"

#include <ole2.h>
#include <shellapi.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/win32/support/error_text.h"
#include "platform/win32/support/wide_text.h"

namespace tarnwick::win32 {

std::vector<std::string> dragged_paths(IDataObject* data) {
  std::vector<std::string> paths;
  if (data == nullptr)
    return paths;
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&format, &medium)))
    return paths;
  if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr) {
    if (auto drop = static_cast<HDROP>(GlobalLock(medium.hGlobal))) {
      const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        if (length == 0)
          continue;
        std::wstring path(length + 1, L'\0');
        const UINT copied = DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(copied);
        paths.push_back(to_utf8(path));
      }
      GlobalUnlock(medium.hGlobal);
    }
  }
  ReleaseStgMedium(&medium);
  return paths;
}

// ---- the target -----------------------------------------------------------------------------

FileDropTarget::FileDropTarget(HWND window, shell::WindowDelegate& delegate)
    : m_window(window), m_delegate(&delegate) {}

FileDropTarget* FileDropTarget::create(HWND window, shell::WindowDelegate& delegate) {
  return new FileDropTarget(window, delegate);
}

void FileDropTarget::disconnect() {
  m_delegate = nullptr;
  m_files = false;
}

shell::PhysicalPosition FileDropTarget::client_position(POINTL point) const {
  POINT client{point.x, point.y};
  ScreenToClient(m_window, &client);
  return {client.x, client.y};
}

void FileDropTarget::report(const shell::DragEvent& event) {
  if (m_delegate != nullptr)
    m_delegate->on_drag(event);
}

HRESULT STDMETHODCALLTYPE FileDropTarget::DragEnter(IDataObject* data, DWORD, POINTL point,
                                                    DWORD* effect) {
  if (effect == nullptr)
    return E_INVALIDARG;
  std::vector<std::string> paths =
      m_delegate != nullptr ? dragged_paths(data) : std::vector<std::string>{};
  m_files = !paths.empty();
  *effect = m_files ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  if (!m_files)
    return S_OK;
  shell::DragEvent event;
  event.kind = shell::DragEvent::Kind::kEnter;
  event.paths = std::move(paths);
  event.position = client_position(point);
  m_last = event.position;
  report(event);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE FileDropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
  if (effect == nullptr)
    return E_INVALIDARG;
  *effect = m_files ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  if (!m_files)
    return S_OK;
  // OLE asks again while the pointer rests; the shell hears of moves only.
  const shell::PhysicalPosition position = client_position(point);
  if (position == m_last)
    return S_OK;
  m_last = position;
  shell::DragEvent event;
  event.kind = shell::DragEvent::Kind::kOver;
  event.position = position;
  report(event);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE FileDropTarget::DragLeave() {
  if (!m_files)
    return S_OK;
  m_files = false;
  shell::DragEvent event;
  event.kind = shell::DragEvent::Kind::kLeave;
  report(event);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE FileDropTarget::Drop(IDataObject* data, DWORD, POINTL point,
                                               DWORD* effect) {
  if (effect == nullptr)
    return E_INVALIDARG;
  const bool files = m_files;
  m_files = false;
  std::vector<std::string> paths = files ? dragged_paths(data) : std::vector<std::string>{};
  *effect = paths.empty() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
  if (paths.empty()) {
    if (files) {  // the files went missing on the way: the drag ends without them
      shell::DragEvent event;
      event.kind = shell::DragEvent::Kind::kLeave;
      report(event);
    }
    return S_OK;
  }
  shell::DragEvent event;
  event.kind = shell::DragEvent::Kind::kDrop;
  event.paths = std::move(paths);
  event.position = client_position(point);
  report(event);
  return S_OK;
}

// ---- the registration -----------------------------------------------------------------------

Result<std::unique_ptr<FileDropRegistration>> FileDropRegistration::start(
    HWND window, shell::WindowDelegate& delegate) {
  std::unique_ptr<FileDropRegistration> registration(new FileDropRegistration());
  registration->m_window = window;
  // Drag and drop needs OLE on the thread, not only COM; counted, so it nests with the
  // platform's apartment.
  const HRESULT ole = OleInitialize(nullptr);
  if (FAILED(ole))
    return fail("cannot take dropped files: " + hresult_text(ole));
  registration->m_ole = true;
  registration->m_target = FileDropTarget::create(window, delegate);
  const HRESULT registered = RegisterDragDrop(window, registration->m_target);
  if (FAILED(registered)) {
    registration->m_target->disconnect();
    registration->m_target->Release();
    registration->m_target = nullptr;
    return fail("cannot take dropped files: " + hresult_text(registered));
  }
  return registration;
}

FileDropRegistration::~FileDropRegistration() {
  if (m_target != nullptr) {
    RevokeDragDrop(m_window);
    m_target->disconnect();
    m_target->Release();
  }
  if (m_ole)
    OleUninitialize();
}

}  // namespace tarnwick::win32
