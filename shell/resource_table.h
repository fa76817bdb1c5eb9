// The native resources that pages hold by number: images, menus, menu items and tray icons
// made by page commands. Each resource belongs to the web view whose call made it; another web
// view cannot reach it by its number. Numbers are unsigned 32-bit, start at 1 and are never
// handed out twice while the application runs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"

namespace tarnwick::shell {

using ResourceId = std::uint32_t;

// A resource kept for a page. `kind` names what it is in error texts ("image", "menu", ...).
class Resource {
 public:
  virtual ~Resource() = default;
  virtual std::string_view kind() const = 0;
};

// The text for a number that the calling web view does not hold.
std::string resource_not_found_text(ResourceId rid);

// Any thread: every member takes the table's lock for one lookup or one change. Resources are
// shared: one that is closed while a command still uses it lives until that command is done.
class ResourceTable {
 public:
  // Keeps the resource for the web view and answers its number.
  ResourceId add(std::string_view webview_label, std::shared_ptr<Resource> resource);

  // The resource with this number held by the web view; fails with resource_not_found_text().
  Result<std::shared_ptr<Resource>> get(std::string_view webview_label, ResourceId rid) const;

  // The same, as type T (which names its kind in `kKind`); a resource of another type fails with
  // "resource id <rid> is the wrong kind of resource: expected <kind>, found <kind>".
  template <typename T>
  Result<std::shared_ptr<T>> get_as(std::string_view webview_label, ResourceId rid) const;

  // Drops the resource; fails with resource_not_found_text() when the web view holds no such
  // number (never held, already closed, or another web view's).
  Result<void> close(std::string_view webview_label, ResourceId rid);

  // Drops every resource of the web view (it is gone).
  void close_all(std::string_view webview_label);
  // Drops every resource (the application is ending). Main thread.
  void clear();

  std::size_t size() const;

 private:
  struct Key {
    std::string webview_label;
    ResourceId rid;
    auto operator<=>(const Key&) const = default;
  };

  mutable std::mutex m_mutex;
  ResourceId m_last_id = 0;
  std::map<Key, std::shared_ptr<Resource>, std::less<>> m_resources;
};

template <typename T>
Result<std::shared_ptr<T>> ResourceTable::get_as(std::string_view webview_label,
                                                 ResourceId rid) const {
  auto resource = get(webview_label, rid);
  if (!resource)
    return resource.take_error();
  auto typed = std::dynamic_pointer_cast<T>(*resource);
  if (!typed) {
    return fail("resource id " + std::to_string(rid) + " is the wrong kind of resource: expected " +
                std::string(T::kKind) + ", found " + std::string((*resource)->kind()));
  }
  return typed;
}

}  // namespace tarnwick::shell
