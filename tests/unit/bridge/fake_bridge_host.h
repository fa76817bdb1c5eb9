// A BridgeHost for tests: a fixed set of web views, each showing document 1 until commit()
// moves it on, the "ipc" protocol, and a record of every script evaluated in the document it
// was meant for (scripts for another document are dropped, as the shell drops them).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bridge/bridge_host.h"

namespace tarnwick::bridge::testing {

class FakeBridgeHost : public BridgeHost {
 public:
  struct Evaluated {
    std::string webview;
    std::string script;
  };

  explicit FakeBridgeHost(std::set<std::string, std::less<>> webviews = {"main", "mini"})
      : m_webviews(std::move(webviews)) {}

  bool has_webview(std::string_view label) const override {
    std::lock_guard lock(m_mutex);
    return m_webviews.contains(label);
  }
  std::uint64_t current_document(std::string_view label) const override {
    std::lock_guard lock(m_mutex);
    return document_locked(label);
  }
  void evaluate_script(std::string_view label, std::uint64_t document,
                       std::string script) override {
    std::lock_guard lock(m_mutex);
    if (document == 0 || document != document_locked(label))
      return;
    m_scripts.push_back({std::string(label), std::move(script)});
  }
  // The web view's main frame commits a new document.
  void commit(std::string_view label) {
    std::lock_guard lock(m_mutex);
    m_commits[std::string(label)] += 1;
  }
  std::vector<std::string> webview_labels() const override {
    std::lock_guard lock(m_mutex);
    return {m_webviews.begin(), m_webviews.end()};
  }
  bool is_registered_protocol(std::string_view name) const override { return name == "ipc"; }

  std::vector<Evaluated> take_scripts() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_scripts, {});
  }
  // The only script evaluated since the last take; empty when there was not exactly one.
  std::string take_single_script() {
    auto scripts = take_scripts();
    return scripts.size() == 1 ? scripts.front().script : std::string();
  }
  void remove_webview(std::string_view label) {
    std::lock_guard lock(m_mutex);
    m_webviews.erase(m_webviews.find(label));
  }

 private:
  std::uint64_t document_locked(std::string_view label) const {
    if (!m_webviews.contains(label))
      return 0;
    auto commits = m_commits.find(std::string(label));
    return 1 + (commits == m_commits.end() ? 0 : commits->second);
  }

  mutable std::mutex m_mutex;
  std::set<std::string, std::less<>> m_webviews;
  std::vector<Evaluated> m_scripts;
  std::map<std::string, std::uint64_t> m_commits;
};

}  // namespace tarnwick::bridge::testing
