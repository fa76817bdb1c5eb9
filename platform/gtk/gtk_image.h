// Turns the seam's RGBA images into toolkit pixbufs and PNG files. Any thread: these use only
// GdkPixbuf, never a widget.
#pragma once

#include <string>

#include "base/result.h"
#include "shell/platform.h"

typedef struct _GdkPixbuf GdkPixbuf;

namespace tarnwick::gtk {

// A new pixbuf holding a copy of the pixels (the caller unrefs it), or an error when the
// image's size and pixel count disagree.
Result<GdkPixbuf*> pixbuf_from_rgba(const RgbaImage& image);

// Writes the image as a PNG file at `path`, replacing any file there.
Result<void> write_png(const RgbaImage& image, const std::string& path);

}  // namespace tarnwick::gtk
