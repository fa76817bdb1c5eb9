// A BridgeHost for tests: a fixed set of web views, the "ipc" protocol, and a record of every
// script evaluated.
#pragma once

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
  void evaluate_script(std::string_view label, std::string script) override {
    std::lock_guard lock(m_mutex);
    m_scripts.push_back({std::string(label), std::move(script)});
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
  mutable std::mutex m_mutex;
  std::set<std::string, std::less<>> m_webviews;
  std::vector<Evaluated> m_scripts;
};

}  // namespace tarnwick::bridge::testing
