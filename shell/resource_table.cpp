#include "shell/resource_table.h"

#include <vector>

namespace tarnwick::shell {

std::string resource_not_found_text(ResourceId rid) {
  return "resource id " + std::to_string(rid) + " not found";
}

ResourceId ResourceTable::add(std::string_view webview_label, std::shared_ptr<Resource> resource) {
  std::lock_guard lock(m_mutex);
  // One counter serves all web views and closing never lowers it; the first number is 1.
  const ResourceId rid = ++m_last_id;
  m_resources.emplace(Key{std::string(webview_label), rid}, std::move(resource));
  return rid;
}

Result<std::shared_ptr<Resource>> ResourceTable::get(std::string_view webview_label,
                                                     ResourceId rid) const {
  std::lock_guard lock(m_mutex);
  auto found = m_resources.find(Key{std::string(webview_label), rid});
  if (found == m_resources.end())
    return fail(resource_not_found_text(rid));
  return found->second;
}

Result<void> ResourceTable::close(std::string_view webview_label, ResourceId rid) {
  std::shared_ptr<Resource> released;  // released after the lock, outside the table
  {
    std::lock_guard lock(m_mutex);
    auto found = m_resources.find(Key{std::string(webview_label), rid});
    if (found == m_resources.end())
      return fail(resource_not_found_text(rid));
    released = std::move(found->second);
    m_resources.erase(found);
  }
  return success();
}

void ResourceTable::close_all(std::string_view webview_label) {
  std::vector<std::shared_ptr<Resource>> released;
  {
    std::lock_guard lock(m_mutex);
    for (auto it = m_resources.begin(); it != m_resources.end();) {
      if (it->first.webview_label == webview_label) {
        released.push_back(std::move(it->second));
        // erase returns the next entry, so only the other branch advances.
        it = m_resources.erase(it);
      } else {
        ++it;
      }
    }
  }
}

void ResourceTable::clear() {
  // The swap leaves an empty, usable table; m_last_id stays, so numbering continues.
  std::map<Key, std::shared_ptr<Resource>, std::less<>> released;
  {
    std::lock_guard lock(m_mutex);
    released.swap(m_resources);
  }
}

std::size_t ResourceTable::size() const {
  std::lock_guard lock(m_mutex);
  return m_resources.size();
}

}  // namespace tarnwick::shell
