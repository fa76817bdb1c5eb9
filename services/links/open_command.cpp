/*
 * Reads both arguments before testing the link, so a bad `with` is reported even for a link the
 * rule would refuse; the launcher is reached only when all of these steps pass.
 */
#include "services/links/open_command.h"

#include <optional>
#include <string>

#include "bridge/arguments.h"
#include "services/links/program_table.h"

namespace tarnwick::links {

Result<void> run_open_command(const bridge::CommandCall& call, const LinkRule& rule,
                              shell::Launcher& launcher) {
  auto link = bridge::read_string_arg(call, "path");
  if (!link)
    return link.take_error();
  auto program = bridge::read_optional_arg<std::string>(call, "with", read_program_value);
  if (!program)
    return program.take_error();
  if (!rule.allows(*link))
    return fail(rule.refusal_text());

  // A view into the text held by `program`, which lives until open() has returned; without `with`
  // it stays unset.
  std::optional<std::string_view> program_name;
  if (*program)
    program_name = **program;
  return launcher.open(*link, program_name);
}

}  // namespace tarnwick::links
