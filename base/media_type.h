// Media types (MIME types) as the web platform reads and writes them: the "type/subtype" pair
// with its ordered parameters, parsed leniently the way browsers parse Content-Type values.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace tarnwick {

// A parsed media type. A plain value; any thread may use it.
struct MediaType {
  std::string type;     // lower-cased HTTP token
  std::string subtype;  // lower-cased HTTP token
  // In the order written; names lower-cased and unique (the first occurrence wins), values as
  // written (quotes and escapes removed). Texts are UTF-8.
  std::vector<std::pair<std::string, std::string>> parameters;

  // "type/subtype", without parameters.
  std::string essence() const;
  // The canonical text: essence, then ";name=value" for each parameter, with a value quoted
  // (and '"' and '\' escaped) when it is empty or not a plain HTTP token.
  std::string serialize() const;
};

// Parses a media type written as UTF-8. Parameters that are malformed are dropped, as browsers
// do; a malformed type or subtype fails with "unknown content type". Bytes that are not valid
// UTF-8, and characters above U+00FF, are never part of a token or of a parameter value.
Result<MediaType> parse_media_type(std::string_view input);

}  // namespace tarnwick
