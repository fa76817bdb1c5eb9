// Files dragged over a window from other programs (Explorer), reported to the window's delegate
// as the shell's drag events: entering with the paths, moving, dropping with the paths, and
// leaving. An OLE drop target of the program's own, registered over the top-level window; the
// web view's own handling of dropped files is turned off beside it, so that a drop never
// replaces the page. Only drags that carry files (CF_HDROP) are taken; others are refused and
// not reported. Positions are physical pixels of the client area; paths are UTF-8.
#pragma once

#include <oleidl.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/win32/support/com_object.h"
#include "shell/platform.h"

namespace tarnwick::win32 {

// The drop target itself. OLE holds references to it and calls it on the thread that registered
// it (the main thread); it reports nothing once disconnect() has run, however long OLE keeps it.
class FileDropTarget final : public ComObject<FileDropTarget, IDropTarget, IID_IDropTarget> {
 public:
  // A new target reporting the drags over `window` to `delegate`; the caller owns one reference.
  static FileDropTarget* create(HWND window, shell::WindowDelegate& delegate);
  // Reports nothing from now on; the window and the delegate may go.
  void disconnect();

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                      DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point,
                                 DWORD* effect) override;

 private:
  friend ComObject;
  FileDropTarget(HWND window, shell::WindowDelegate& delegate);
  ~FileDropTarget() = default;
  // `point` (screen pixels) in the window's client area.
  shell::PhysicalPosition client_position(POINTL point) const;
  void report(const shell::DragEvent& event);

  HWND m_window;
  shell::WindowDelegate* m_delegate;  // null once disconnected
  bool m_files = false;               // the drag going on carries files and was reported
  shell::PhysicalPosition m_last;     // where it was last reported
};

// The drop target registered over one window, from creation until the object goes (which must
// be before the window is destroyed). Main thread only.
class FileDropRegistration {
 public:
  // Registers a new target over `window` (OLE is entered on the thread for as long as the
  // registration lasts). Fails with the system's text.
  static Result<std::unique_ptr<FileDropRegistration>> start(HWND window,
                                                             shell::WindowDelegate& delegate);
  ~FileDropRegistration();
  FileDropRegistration(const FileDropRegistration&) = delete;
  FileDropRegistration& operator=(const FileDropRegistration&) = delete;

 private:
  FileDropRegistration() = default;
  HWND m_window = nullptr;
  FileDropTarget* m_target = nullptr;  // one reference of ours
  bool m_ole = false;                  // OleInitialize succeeded: OleUninitialize follows
};

// The paths a drag of files carries (CF_HDROP), in UTF-8; empty when it carries none.
std::vector<std::string> dragged_paths(IDataObject* data);

}  // namespace tarnwick::win32
