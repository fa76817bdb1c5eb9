/*
 * Converts a domain name to ASCII and refuses results that a URL host may not hold. Plain ASCII
 * names without an "xn--" label are merely lower-cased in lenient mode; all other names, and all
 * names in strict mode, go through ICU. Both routes end in the same checks for an empty result and
 * for forbidden code points, because neither route rules those out by itself. The ICU processors
 * are the only shared state: they are opened on first use and then only read.
 */
#include "base/idna.h"

#include <unicode/uidna.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/host_parser.h"

namespace tarnwick {
namespace {

// Errors that ICU always reports but that the lenient mode switches off: hyphen placement
// (CheckHyphens=false) and label or name length (VerifyDnsLength=false).
constexpr std::uint32_t kLenientIgnoredErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// A UTS #46 processor, opened once and shared: ICU's UIDNA is immutable and safe to use from
// several threads at once. Null when ICU cannot open one.
const UIDNA* uts46_processor(bool be_strict) {
  struct Processor {
    // A failed open leaves a null pointer, which tells the destructor to close nothing and makes
    // uts46_to_ascii report an error. The open is not tried again, since the object lives in a
    // static.
    explicit Processor(std::uint32_t options) {
      UErrorCode status = U_ZERO_ERROR;
      m_idna = uidna_openUTS46(options, &status);
      if (U_FAILURE(status))
        m_idna = nullptr;
    }
    ~Processor() {
      if (m_idna != nullptr)
        uidna_close(m_idna);
    }
    Processor(const Processor&) = delete;
    Processor& operator=(const Processor&) = delete;
    UIDNA* m_idna = nullptr;
  };
  // Nontransitional processing, bidi and joiner checks; STD3 rules only when strict.
  constexpr std::uint32_t kOptions = UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                                     UIDNA_NONTRANSITIONAL_TO_ASCII |
                                     UIDNA_NONTRANSITIONAL_TO_UNICODE;
  // Function-local statics are initialized once even when several threads arrive together. The
  // first call opens both processors, whichever one it asks for, and they are closed at program
  // exit.
  static const Processor kLenient(kOptions);
  static const Processor kStrict(kOptions | UIDNA_USE_STD3_RULES);
  return be_strict ? kStrict.m_idna : kLenient.m_idna;
}

// Names the first error bit of a UTS #46 report.
std::string describe_idna_errors(std::uint32_t errors) {
  struct Reason {
    std::uint32_t bit;
    const char* text;
  };
  // Table order decides which reason is given when several bits are set. The caller passes a
  // non-zero value, and a bit missing from the table gets the general text at the end.
  static constexpr Reason kReasons[] = {
      {UIDNA_ERROR_DISALLOWED, "a label holds a disallowed code point"},
      {UIDNA_ERROR_PUNYCODE, "a label holds invalid Punycode"},
      {UIDNA_ERROR_INVALID_ACE_LABEL, "an \"xn--\" label does not decode to a valid label"},
      {UIDNA_ERROR_BIDI, "the name breaks the bidirectional rules"},
      {UIDNA_ERROR_CONTEXTJ, "a joiner stands where it is not allowed"},
      {UIDNA_ERROR_LEADING_COMBINING_MARK, "a label starts with a combining mark"},
      {UIDNA_ERROR_LABEL_HAS_DOT, "a label holds a dot"},
      {UIDNA_ERROR_EMPTY_LABEL, "a label is empty"},
      {UIDNA_ERROR_LABEL_TOO_LONG, "a label is longer than 63 bytes"},
      {UIDNA_ERROR_DOMAIN_NAME_TOO_LONG, "the name is longer than 253 bytes"},
      {UIDNA_ERROR_LEADING_HYPHEN, "a label starts with a hyphen"},
      {UIDNA_ERROR_TRAILING_HYPHEN, "a label ends with a hyphen"},
      {UIDNA_ERROR_HYPHEN_3_4, "a label has hyphens in its third and fourth places"},
  };
  for (const Reason& reason : kReasons) {
    if ((errors & reason.bit) != 0)
      return reason.text;
  }
  return "IDNA processing reported an error";
}

bool is_ascii(std::string_view text) {
  // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass the
  // comparison.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// True when some dot-separated label starts with "xn--" in any letter case.
bool has_ace_label(std::string_view domain) {
  std::size_t start = 0;
  while (start <= domain.size()) {
    // When no dot is left, find returns npos, and clamping it to the size makes the rest of the
    // text the last label. `start` then becomes size + 1, which ends the loop before substr could
    // throw.
    const std::size_t dot = std::min(domain.find('.', start), domain.size());
    const std::string_view label = domain.substr(start, dot - start);
    if (label.size() >= 4 && (label[0] == 'x' || label[0] == 'X') &&
        (label[1] == 'n' || label[1] == 'N') && label[2] == '-' && label[3] == '-') {
      return true;
    }
    start = dot + 1;
  }
  return false;
}

std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Changes only A to Z, independent of the locale, and leaves all other bytes as they are.
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Runs ICU's UTS #46 ToASCII over UTF-8 `domain`.
Result<std::string> uts46_to_ascii(std::string_view domain, bool be_strict) {
  const UIDNA* idna = uts46_processor(be_strict);
  if (idna == nullptr)
    return fail("invalid domain: IDNA processing is unavailable");
  // ICU takes lengths as 32-bit signed integers. The bound keeps the casts below exact and leaves
  // room for the extra 64 bytes of the output buffer.
  constexpr std::size_t kMaxInput = std::numeric_limits<std::int32_t>::max() / 8;
  if (domain.size() > kMaxInput)
    return fail("invalid domain: the name is too long");

  std::string out(domain.size() + 64, '\0');
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t length =
      uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<std::int32_t>(domain.size()),
                             out.data(), static_cast<std::int32_t>(out.size()), &info, &status);
  // On overflow ICU returns the length it needs, so the second call gets a buffer of exactly that
  // size. `status` must be reset first, because ICU functions return at once when given a failure
  // code. An exact fit leaves no room for a terminator, which is only a warning and passes
  // U_FAILURE.
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<std::size_t>(length), '\0');
    info = UIDNA_INFO_INITIALIZER;
    status = U_ZERO_ERROR;
    length =
        uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<std::int32_t>(domain.size()),
                               out.data(), static_cast<std::int32_t>(out.size()), &info, &status);
  }
  if (U_FAILURE(status)) {
    return fail(std::string("invalid domain: IDNA processing failed (") + u_errorName(status) +
                ")");
  }
  // Cuts off the unused NUL bytes of the buffer; left in place, they would count as forbidden code
  // points in domain_to_ascii.
  out.resize(static_cast<std::size_t>(length));

  // `status` covers failures of the call itself, while faults in the name are reported as bits in
  // `info.errors`. Lenient mode clears the ignored bits, so a label of 70 letters passes there and
  // fails in strict mode.
  std::uint32_t errors = info.errors;
  if (!be_strict)
    errors &= ~kLenientIgnoredErrors;
  if (errors != 0)
    return fail("invalid domain: " + describe_idna_errors(errors));
  return out;
}

}  // namespace

Result<std::string> domain_to_ascii(std::string_view domain, bool be_strict) {
  std::string result;
  // Strict mode cannot take the short way, which checks neither STD3 rules nor lengths. "xn--"
  // labels cannot either, because their Punycode has to be decoded and validated.
  if (!be_strict && is_ascii(domain) && !has_ace_label(domain)) {
    // For such input UTS #46 processing amounts to lower-casing.
    result = ascii_lowercase(domain);
  } else {
    auto processed = uts46_to_ascii(domain, be_strict);
    if (!processed)
      return processed.take_error();
    result = std::move(processed).value();
  }
  // Lenient mode ignores the empty-label error, so an empty name can get this far, as can one made
  // only of characters that map to nothing, such as soft hyphens.
  if (result.empty())
    return fail("invalid domain: the name is empty");
  // Without the STD3 rules ICU lets ASCII such as a space or '%' through, and the lower-casing
  // route has checked nothing at all.
  for (char c : result) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
      return fail("invalid domain: forbidden code point in host");
    }
  }
  return result;
}

}  // namespace tarnwick
