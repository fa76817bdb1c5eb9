/*
 * Assembles the start-up context and can print a summary of it. create_application_context() runs
 * the fallible steps in turn, configuration, package information, then access authority, and
 * returns the first error; the icon is added last. The results are moved into the context, which
 * owns them from then on. describe_context() only reads the finished object.
 */
#include "config/application_context.h"

#include <sstream>
#include <utility>

#include "config/access_grant.h"
#include "config/page_url.h"
#include "tarnwick/build_settings.h"

namespace tarnwick::config {
namespace {

Result<std::unique_ptr<AccessAuthority>> make_access_authority() {
  PermissionCatalogue catalogue = PermissionCatalogue::build();
  const AccessGrant grants[] = {application_grant()};
  auto table = build_access_table(catalogue, grants);
  if (!table)
    return fail("access table: " + table.error());
  // The catalogue can be moved only now, since building the table reads it. The table keeps its
  // own strings and patterns, so it does not depend on where the catalogue lives. The empty scope
  // store fits the entries, none of which carries a scope id.
  return std::make_unique<AccessAuthority>(std::move(catalogue), std::move(table).value(),
                                           ScopeStore{}, /*check_app_commands=*/false);
}

// Stream formatting drops trailing zeros: 1440 and 900 give "1440 x 900", where std::to_string
// would print six decimals.
std::string format_size(double width, double height) {
  std::ostringstream text;
  text << width << " x " << height;
  return text.str();
}

}  // namespace

ApplicationContext::ApplicationContext(Configuration configuration, PackageInfo package_info,
                                       std::optional<RgbaImage> default_window_icon,
                                       std::unique_ptr<AccessAuthority> access_authority)
    : m_configuration(std::move(configuration)),
      m_package_info(std::move(package_info)),
      m_default_window_icon(std::move(default_window_icon)),
      m_access_authority(std::move(access_authority)) {}

Result<ApplicationContext> create_application_context() {
  auto configuration = make_configuration(build::kServiceOrigin);
  if (!configuration)
    return fail("configuration: " + configuration.error());
  auto package_info = make_package_info();
  if (!package_info)
    return package_info.take_error();
  auto authority = make_access_authority();
  if (!authority)
    return authority.take_error();
  RgbaImage icon{default_window_icon(), kDefaultIconSize, kDefaultIconSize};
  return ApplicationContext(std::move(configuration).value(), std::move(package_info).value(),
                            std::move(icon), std::move(authority).value());
}

std::string describe_context(const ApplicationContext& context) {
  const Configuration& config = context.configuration();
  const AccessAuthority& authority = context.access_authority();
  // Summed over the groups, because the catalogue's own size counts groups and not permissions.
  std::size_t permissions = 0;
  for (const auto& [name, group] : authority.catalogue().groups()) {
    permissions += group.permissions.size();
  }

  std::ostringstream text;
  text << "product:      " << config.identity.product_name << " " << config.identity.version
       << "\n";
  text << "identifier:   " << config.identity.identifier << "\n";
  text << "frontend:     " << context.frontend_base_url().href() << "\n";
  for (const WindowEntry& window : config.app.windows) {
    // A page address that does not resolve is shown as its error text, so one bad window entry
    // does not stop the summary.
    auto page = resolve_page_url(window.url, context.frontend_base_url());
    text << "window " << window.label << ":  " << (page ? page->href() : page.error()) << " ("
         << format_size(window.width, window.height) << ")\n";
  }
  text << "permissions:  " << authority.catalogue().groups().size() << " groups, " << permissions
       << " permissions\n";
  // These sizes count distinct command names: a command allowed by two grants has two entries but
  // counts once.
  text << "access table: " << authority.table().allowed.size() << " allowed, "
       << authority.table().denied.size() << " denied commands\n";
  return text.str();
}

}  // namespace tarnwick::config
