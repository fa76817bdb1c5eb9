// The end of the program when its X display goes away (the X server ended or crashed, usually
// with the desktop session). GDK's own answer ends the process at once with status 1 and leaves
// the runtime folder behind; the program instead removes its runtime folder and ends with status
// 0, as at the end of a session. Main thread.
#pragma once

namespace tarnwick::gtk {

class RuntimeFolder;

// From now on a lost X display removes `folder` and ends the process with status 0; `folder`
// must live until forget_lost_display_folder() (nothing on a display that is not X11).
void end_cleanly_when_display_is_lost(RuntimeFolder& folder);
void forget_lost_display_folder();

}  // namespace tarnwick::gtk
