// The link-opening service's one command, `open`: reads the link (`path`) and the optional
// program name (`with`), tests the link against the link rule and hands it to the system's
// launcher as exactly one argument.
#pragma once

#include "base/result.h"
#include "bridge/service.h"
#include "services/links/link_rule.h"
#include "shell/platform.h"

namespace tarnwick::links {

// Runs the command for `call` and gives the text the page receives on failure:
//   - an argument error ("invalid args `path` for command `open`: ..." and likewise for `with`,
//     whose unknown names give the reason "unknown program <name>");
//   - the rule's refusal text, when the link does not pass (the launcher is not asked);
//   - the launcher's text (the system's message and " (os error <code>)").
// Success means the system accepted the link. Blocks while the launcher works: call it on a
// worker thread. Any thread may call it at the same time as others.
Result<void> run_open_command(const bridge::CommandCall& call, const LinkRule& rule,
                              shell::Launcher& launcher);

}  // namespace tarnwick::links
