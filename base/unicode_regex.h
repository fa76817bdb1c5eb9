// Regular expressions over Unicode text, in the ICU syntax (close to the Perl and JavaScript
// dialects). Matching works on characters (code points), and the classes are Unicode-aware:
// \w takes letters and digits of any script, combining marks and connector punctuation.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tarnwick {

// A compiled regular expression. Immutable once compiled; copies share the compiled form, and
// any thread may match with it at the same time.
class UnicodeRegex {
 public:
  // Fails with ICU's reason and where ICU noticed the fault, e.g.
  // "U_REGEX_MISMATCHED_PAREN at offset 5": the offset counts characters (code points) from 1 at
  // the start of the line, and "line N, " comes first when the fault is past the first line.
  // Bytes of the pattern that are not UTF-8 are read as U+FFFD.
  static Result<UnicodeRegex> compile(std::string_view pattern);

  // True when the whole text matches. Bytes that are not UTF-8 are read as U+FFFD.
  bool full_match(std::string_view utf8) const;
  // True when the pattern matches somewhere in the text.
  bool search(std::string_view utf8) const;

  const std::string& source() const { return m_source; }

 private:
  struct Compiled;
  UnicodeRegex(std::string source, std::shared_ptr<const Compiled> compiled);
  bool run(std::string_view utf8, bool whole) const;

  std::string m_source;
  std::shared_ptr<const Compiled> m_compiled;
};

}  // namespace tarnwick
