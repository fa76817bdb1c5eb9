#include "platform/gtk/gtk_runtime_folder.h"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/gtk/gtk_image.h"

namespace tarnwick::gtk {
namespace {

constexpr char kFolderTemplate[] = "tarnwick-XXXXXX";

std::optional<std::string> runtime_dir_from_environment() {
  const char* value = g_getenv("XDG_RUNTIME_DIR");
  if (value == nullptr || *value == '\0')
    return std::nullopt;
  return std::string(value);
}

}  // namespace

// Uses lstat so that a symbolic link fails the S_ISDIR test instead of being followed. Only write
// bits count: a folder of ours with mode 0755 passes, one with 0775 does not.
bool is_private_folder(const std::string& folder) {
  if (folder.empty() || folder.front() != '/')
    return false;
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0)
    return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

RuntimeFolder::RuntimeFolder() : RuntimeFolder(runtime_dir_from_environment(), g_get_tmp_dir()) {}

RuntimeFolder::RuntimeFolder(std::optional<std::string> runtime_dir, std::string temp_dir)
    : m_runtime_dir(std::move(runtime_dir)), m_temp_dir(std::move(temp_dir)) {}

RuntimeFolder::~RuntimeFolder() {
  remove();
}

void RuntimeFolder::remove() {
  std::lock_guard lock(m_mutex);
  if (!m_path)
    return;
  // The error_code overload reports a failed deletion without throwing, which matters because the
  // destructor comes through here.
  std::error_code ignored;
  std::filesystem::remove_all(*m_path, ignored);
  m_path.reset();
  m_product_icon.reset();
}

// Called with m_mutex held by path(), so it must not lock it itself.
Result<std::string> RuntimeFolder::make_folder() {
  const std::string parent =
      m_runtime_dir && is_private_folder(*m_runtime_dir) ? *m_runtime_dir : m_temp_dir;
  const std::string pattern = (std::filesystem::path(parent) / kFolderTemplate).string();
  // mkdtemp replaces the six X's in place, so it needs a writable buffer that ends in a null
  // character.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    return fail("cannot create a private folder in " + parent + ": " + g_strerror(errno));
  }
  std::string made(name.data());
  // mkdtemp made it fresh, 0700, ours; checked again rather than trusted.
  if (!is_private_folder(made)) {
    ::rmdir(made.c_str());
    return fail("the folder " + made + " is not private");
  }
  return made;
}

Result<std::string> RuntimeFolder::path() {
  std::lock_guard lock(m_mutex);
  if (!m_path) {
    auto made = make_folder();
    if (!made)
      return made.take_error();
    m_path = std::move(*made);
  }
  return *m_path;
}

Result<std::string> RuntimeFolder::write_png(const std::string& name, const RgbaImage& image) {
  auto folder = path();
  if (!folder)
    return folder.take_error();
  const std::string file = (std::filesystem::path(*folder) / (name + ".png")).string();
  auto written = gtk::write_png(image, file);
  if (!written)
    return written.take_error();
  return file;
}

void RuntimeFolder::offer_product_icon(const RgbaImage& image) {
  {
    std::lock_guard lock(m_mutex);
    if (m_product_icon)
      return;
  }
  auto file = write_png("product", image);
  if (!file)
    return;  // notifications then show the server's default icon
  std::lock_guard lock(m_mutex);
  if (!m_product_icon)
    m_product_icon = std::move(*file);
}

std::optional<std::string> RuntimeFolder::product_icon_path() const {
  std::lock_guard lock(m_mutex);
  return m_product_icon;
}

}  // namespace tarnwick::gtk
