#include "platform/gtk/gtk_image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>

namespace tarnwick::gtk {

Result<GdkPixbuf*> pixbuf_from_rgba(const RgbaImage& image) {
  const std::size_t expected = std::size_t{image.width} * image.height * 4;
  if (image.width == 0 || image.height == 0 || image.rgba.size() != expected) {
    return fail("invalid icon: " + std::to_string(image.rgba.size()) + " bytes for " +
                std::to_string(image.width) + "x" + std::to_string(image.height) + " pixels");
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                     static_cast<int>(image.height));
  if (pixbuf == nullptr)
    return fail("cannot allocate an image of that size");
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  const std::size_t row_bytes = std::size_t{image.width} * 4;
  for (std::uint32_t row = 0; row < image.height; ++row) {
    std::memcpy(pixels + static_cast<std::size_t>(stride) * row,
                image.rgba.data() + row_bytes * row, row_bytes);
  }
  return pixbuf;
}

Result<void> write_png(const RgbaImage& image, const std::string& path) {
  auto pixbuf = pixbuf_from_rgba(image);
  if (!pixbuf)
    return pixbuf.take_error();
  GError* error = nullptr;
  const gboolean saved = gdk_pixbuf_save(*pixbuf, path.c_str(), "png", &error, nullptr);
  g_object_unref(*pixbuf);
  if (!saved) {
    std::string text = error != nullptr ? error->message : "cannot write " + path;
    if (error != nullptr)
      g_error_free(error);
    return fail(std::move(text));
  }
  return success();
}

}  // namespace tarnwick::gtk
