#include "platform/gtk/gtk_runtime_folder.h"

#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/gtk/gtk_image.h"

namespace tarnwick::gtk {

RuntimeFolder::RuntimeFolder() {
  const char* base = g_getenv("XDG_RUNTIME_DIR");
  if (base == nullptr || *base == '\0' || !std::filesystem::path(base).is_absolute()) {
    base = g_get_tmp_dir();
  }
  m_path = (std::filesystem::path(base) / ("tarnwick-" + std::to_string(getpid()))).string();
}

RuntimeFolder::~RuntimeFolder() {
  std::lock_guard lock(m_mutex);
  if (!m_created) return;
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

Result<std::string> RuntimeFolder::path() {
  std::lock_guard lock(m_mutex);
  if (!m_created) {
    if (g_mkdir_with_parents(m_path.c_str(), 0700) != 0) {
      return fail("cannot create " + m_path + ": " + g_strerror(errno));
    }
    m_created = true;
  }
  return m_path;
}

Result<std::string> RuntimeFolder::write_png(const std::string& name,
                                             const shell::RgbaImage& image) {
  auto folder = path();
  if (!folder) return folder.take_error();
  const std::string file = (std::filesystem::path(*folder) / (name + ".png")).string();
  auto written = gtk::write_png(image, file);
  if (!written) return written.take_error();
  return file;
}

void RuntimeFolder::offer_product_icon(const shell::RgbaImage& image) {
  {
    std::lock_guard lock(m_mutex);
    if (m_product_icon) return;
  }
  auto file = write_png("product", image);
  if (!file) return;  // notifications then show the server's default icon
  std::lock_guard lock(m_mutex);
  if (!m_product_icon) m_product_icon = std::move(*file);
}

std::optional<std::string> RuntimeFolder::product_icon_path() const {
  std::lock_guard lock(m_mutex);
  return m_product_icon;
}

}  // namespace tarnwick::gtk
