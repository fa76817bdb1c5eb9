// Domain names to their ASCII form, by UTS #46 processing through ICU, with the options and the
// follow-up checks that URL host parsing asks for. Any thread may call it.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace tarnwick {

// UTS #46 domain to ASCII as the URL Standard uses it: "bücher.example" -> "xn--bcher-kva.example".
// `domain` is UTF-8 (ill-formed sequences are refused). `be_strict` adds the STD3 rules, hyphen
// checks and DNS length limits. Fails when processing reports an error, when the result is empty,
// or when it holds a forbidden domain code point.
Result<std::string> domain_to_ascii(std::string_view domain, bool be_strict = false);

}  // namespace tarnwick
