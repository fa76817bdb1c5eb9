// The application context: every compiled-in constant the shell needs, assembled once at
// start-up: configuration record, package information, default window icon, asset table and
// the access authority.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/result.h"
#include "base/url.h"
#include "config/access_authority.h"
#include "config/asset_table.h"
#include "config/configuration.h"
#include "config/default_icon.h"
#include "config/package_info.h"

namespace tarnwick::config {

// Created on the context thread, moved to the main thread and into the application, never
// changed afterwards; so every thread may read it without locking. The access authority does
// its own locking. Move-only.
class ApplicationContext {
 public:
  ApplicationContext(Configuration configuration, PackageInfo package_info,
                     std::optional<RgbaImage> default_window_icon,
                     std::unique_ptr<AccessAuthority> access_authority);
  ApplicationContext(ApplicationContext&&) = default;
  ApplicationContext& operator=(ApplicationContext&&) = default;
  ApplicationContext(const ApplicationContext&) = delete;
  ApplicationContext& operator=(const ApplicationContext&) = delete;

  const Configuration& configuration() const { return m_configuration; }
  const PackageInfo& package_info() const { return m_package_info; }
  // Present in this program: the 32 x 32 product mark.
  const std::optional<RgbaImage>& default_window_icon() const { return m_default_window_icon; }
  const AssetTable& assets() const { return m_assets; }
  IsolationPattern isolation_pattern() const { return m_configuration.security.isolation; }
  // The base that relative page paths resolve against and that decides which pages are local.
  const Url& frontend_base_url() const { return m_configuration.build.frontend_source; }
  const AccessAuthority& access_authority() const { return *m_access_authority; }

 private:
  Configuration m_configuration;
  PackageInfo m_package_info;
  std::optional<RgbaImage> m_default_window_icon;
  AssetTable m_assets;
  std::unique_ptr<AccessAuthority> m_access_authority;
};

// Builds the program's context from its constants and the build's service origin: parses the
// frontend base URL, the development URL and the version, builds the permission catalogue and
// expands the application grant into the access table. Fails with a text naming the constant
// that did not convert; there is no other failure. Does no input or output.
Result<ApplicationContext> create_application_context();

// A short human summary, several lines: product, version, identifier, frontend base URL, main
// window page and size, catalogue and access-table sizes.
std::string describe_context(const ApplicationContext& context);

}  // namespace tarnwick::config
