#include "base/url.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

// A conformance case left out on purpose, named by its input and base (empty for none).
struct SkippedCase {
  const char* input;
  const char* base;
  const char* reason;
};

// Cases of urltestdata.json this parser does not support. Keep it empty where possible; a case
// with a special scheme or an expected failure may never be listed here.
const std::vector<SkippedCase> kSkippedCases = {};

const char* const kSpecialSchemes[] = {"http:", "https:", "ws:", "wss:", "ftp:", "file:"};

// True when `text` starts with a special scheme, in any letter case.
bool starts_with_special_scheme(std::string_view text) {
  std::string lower;
  for (char c : text.substr(0, 6)) {
    lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  for (const char* scheme : kSpecialSchemes) {
    if (lower.rfind(scheme, 0) == 0)
      return true;
  }
  return false;
}

// `text` with control and non-ASCII bytes escaped, for failure listings.
std::string printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

// Checks one case of the conformance file; returns "" when it passes, else what differed.
std::string check_case(const nlohmann::json& entry) {
  const std::string input = entry.at("input").get<std::string>();
  const bool expect_failure = entry.value("failure", false);
  const nlohmann::json& base = entry.at("base");
  Result<Url> parsed =
      base.is_null() ? parse_url(input) : parse_url(input, base.get<std::string>());
  if (expect_failure) {
    return parsed ? "parsed to <" + printable(parsed->href()) + "> but should fail" : "";
  }
  if (!parsed)
    return "failed: " + parsed.error();

  struct Field {
    const char* key;
    std::string (Url::*getter)() const;
  };
  static const Field kFields[] = {
      {"href", &Url::href},         {"origin", &Url::origin},     {"protocol", &Url::protocol},
      {"username", &Url::username}, {"password", &Url::password}, {"host", &Url::host},
      {"hostname", &Url::hostname}, {"port", &Url::port},         {"pathname", &Url::pathname},
      {"search", &Url::search},     {"hash", &Url::hash},
  };
  std::string differences;
  for (const Field& field : kFields) {
    if (!entry.contains(field.key))
      continue;
    const std::string expected = entry.at(field.key).get<std::string>();
    const std::string actual = (parsed.value().*field.getter)();
    if (actual != expected) {
      differences += std::string(" ") + field.key + "=<" + printable(actual) + "> expected <" +
                     printable(expected) + ">";
    }
  }
  return differences;
}

const SkippedCase* find_skipped(const std::string& input, const std::string& base) {
  for (const SkippedCase& skipped : kSkippedCases) {
    if (input == skipped.input && base == skipped.base)
      return &skipped;
  }
  return nullptr;
}

// Every case of the web-platform-tests URL data, run as one test with one summary line.
TEST(UrlConformance, PassesWebPlatformTestsData) {
  const std::string path = TARNWICK_WPT_DIR "/urltestdata.json";
  std::ifstream file(path);
  if (!file)
    GTEST_SKIP() << "URL conformance data not found at " << path;
  const nlohmann::json cases = nlohmann::json::parse(file, nullptr, false);
  ASSERT_FALSE(cases.is_discarded()) << path << " is not valid JSON";
  ASSERT_TRUE(cases.is_array());

  int total = 0;
  int passed = 0;
  int skipped = 0;
  std::string failures;
  for (const nlohmann::json& entry : cases) {
    if (!entry.is_object())
      continue;  // Strings are comments.
    ++total;
    const std::string input = entry.at("input").get<std::string>();
    const std::string base = entry.at("base").is_null() ? "" : entry.at("base").get<std::string>();
    const std::string label = "<" + printable(input) + "> against <" + printable(base) + ">";
    if (find_skipped(input, base) != nullptr) {
      const bool must_pass = entry.value("failure", false) || starts_with_special_scheme(input) ||
                             starts_with_special_scheme(base);
      if (must_pass)
        failures += "\n  " + label + ": may not be skipped";
      ++skipped;
      continue;
    }
    const std::string problem = check_case(entry);
    if (problem.empty()) {
      ++passed;
    } else {
      failures += "\n  " + label + ":" + problem;
    }
  }
  std::cout << "URL conformance: " << passed << " passed / " << total << " total (" << skipped
            << " skipped)\n";
  EXPECT_GT(total, 0);
  EXPECT_TRUE(failures.empty()) << "failing cases:" << failures;
}

struct ResolveCase {
  const char* input;
  const char* base;  // nullptr for none
  const char* href;
  const char* origin;
  const char* hostname;
  const char* port;
  std::optional<std::uint16_t> port_number;
};

// The URLs the program itself depends on: the service origin, its pages, and look-alikes that a
// local-page check must not mistake for it.
TEST(Url, ResolvesAndReportsOrigins) {
  const ResolveCase kCases[] = {
      {"https://tarnwick.tw/", nullptr, "https://tarnwick.tw/", "https://tarnwick.tw",
       "tarnwick.tw", "", std::nullopt},
      {"https://tarnwick.tw", nullptr, "https://tarnwick.tw/", "https://tarnwick.tw", "tarnwick.tw",
       "", std::nullopt},
      {"HTTPS://TarnWick.TW:443/a", nullptr, "https://tarnwick.tw/a", "https://tarnwick.tw",
       "tarnwick.tw", "", std::nullopt},
      {"https://tarnwick.tw:8443/x?q#f", nullptr, "https://tarnwick.tw:8443/x?q#f",
       "https://tarnwick.tw:8443", "tarnwick.tw", "8443", 8443},
      {"http://localhost:80/", nullptr, "http://localhost/", "http://localhost", "localhost", "",
       std::nullopt},
      {"http://127.0.0.1:3000/", nullptr, "http://127.0.0.1:3000/", "http://127.0.0.1:3000",
       "127.0.0.1", "3000", 3000},
      {"http://localhost:443/", nullptr, "http://localhost:443/", "http://localhost:443",
       "localhost", "443", 443},
      {"/mini", "https://tarnwick.tw/", "https://tarnwick.tw/mini", "https://tarnwick.tw",
       "tarnwick.tw", "", std::nullopt},
      {"index.html", "https://tarnwick.tw/", "https://tarnwick.tw/index.html",
       "https://tarnwick.tw", "tarnwick.tw", "", std::nullopt},
      {"pages/settings.html?tab=2#top", "https://tarnwick.tw/app/index.html",
       "https://tarnwick.tw/app/pages/settings.html?tab=2#top", "https://tarnwick.tw",
       "tarnwick.tw", "", std::nullopt},
      {"../../../up/./x/..", "https://tarnwick.tw/a/b/c", "https://tarnwick.tw/up/",
       "https://tarnwick.tw", "tarnwick.tw", "", std::nullopt},
      {"//other.example/p", "https://tarnwick.tw/a", "https://other.example/p",
       "https://other.example", "other.example", "", std::nullopt},
      {"?only", "https://tarnwick.tw/a/b?old#frag", "https://tarnwick.tw/a/b?only",
       "https://tarnwick.tw", "tarnwick.tw", "", std::nullopt},
      // Look-alikes of the service origin.
      {"https://tarnwick.tw.evil.example/", nullptr, "https://tarnwick.tw.evil.example/",
       "https://tarnwick.tw.evil.example", "tarnwick.tw.evil.example", "", std::nullopt},
      {"https://tarnwick.tw@evil.example/", nullptr, "https://tarnwick.tw@evil.example/",
       "https://evil.example", "evil.example", "", std::nullopt},
      {"https://evil.example\\@tarnwick.tw/", nullptr, "https://evil.example/@tarnwick.tw/",
       "https://evil.example", "evil.example", "", std::nullopt},
      {"http://tarnwick.tw/", nullptr, "http://tarnwick.tw/", "http://tarnwick.tw", "tarnwick.tw",
       "", std::nullopt},
      {"https://0x7f.1/", nullptr, "https://127.0.0.1/", "https://127.0.0.1", "127.0.0.1", "",
       std::nullopt},
      {"http://[0:0:0:0:0:0:0:1]:8080/", nullptr, "http://[::1]:8080/", "http://[::1]:8080",
       "[::1]", "8080", 8080},
      {"ipc://localhost/plugin%3Anotification%7Cnotify", nullptr,
       "ipc://localhost/plugin%3Anotification%7Cnotify", "null", "localhost", "", std::nullopt},
      {"file:///C:/Users/../../y", nullptr, "file:///C:/y", "null", "", "", std::nullopt},
      {"blob:https://tarnwick.tw/uuid", nullptr, "blob:https://tarnwick.tw/uuid",
       "https://tarnwick.tw", "", "", std::nullopt},
      // IDNA: non-ASCII hosts become Punycode.
      {"https://bücher.example/", nullptr, "https://xn--bcher-kva.example/",
       "https://xn--bcher-kva.example", "xn--bcher-kva.example", "", std::nullopt},
      {"https://B%C3%9Ccher.example/", nullptr, "https://xn--bcher-kva.example/",
       "https://xn--bcher-kva.example", "xn--bcher-kva.example", "", std::nullopt},
      // Ill-formed UTF-8 reads as U+FFFD.
      {"https://tarnwick.tw/\xFF?\xC3", nullptr, "https://tarnwick.tw/%EF%BF%BD?%EF%BF%BD",
       "https://tarnwick.tw", "tarnwick.tw", "", std::nullopt},
  };
  for (const ResolveCase& c : kCases) {
    SCOPED_TRACE(std::string(c.input) + " against " + (c.base ? c.base : "(none)"));
    Result<Url> url = c.base ? parse_url(c.input, c.base) : parse_url(c.input);
    ASSERT_TRUE(url) << url.error();
    EXPECT_EQ(url->href(), c.href);
    EXPECT_EQ(url->origin(), c.origin);
    EXPECT_EQ(url->hostname(), c.hostname);
    EXPECT_EQ(url->port(), c.port);
    EXPECT_EQ(url->port_number(), c.port_number);
  }
}

TEST(Url, ExposesComponents) {
  Result<Url> url = parse_url("https://user:pa%20ss@tarnwick.tw:8443/a/b?x=1#frag");
  ASSERT_TRUE(url) << url.error();
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_EQ(url->protocol(), "https:");
  EXPECT_EQ(url->username(), "user");
  EXPECT_EQ(url->password(), "pa%20ss");
  EXPECT_EQ(url->host(), "tarnwick.tw:8443");
  EXPECT_EQ(url->pathname(), "/a/b");
  EXPECT_EQ(url->search(), "?x=1");
  EXPECT_EQ(url->hash(), "#frag");
  EXPECT_TRUE(url->is_special());
  EXPECT_FALSE(url->has_opaque_path());

  Result<Url> mail = parse_url("mailto:someone@example.com");
  ASSERT_TRUE(mail) << mail.error();
  EXPECT_FALSE(mail->is_special());
  EXPECT_TRUE(mail->has_opaque_path());
  EXPECT_EQ(mail->pathname(), "someone@example.com");
  EXPECT_EQ(mail->host(), "");
  EXPECT_EQ(mail->origin(), "null");
}

struct InvalidCase {
  const char* input;
  const char* base;  // nullptr for none
  const char* message;
};

TEST(Url, RejectsInvalidInputWithReason) {
  const InvalidCase kCases[] = {
      {"/mini", nullptr, "invalid URL: relative URL without a base"},
      {"", nullptr, "invalid URL: relative URL without a base"},
      {"x", "not a url", "invalid base URL: relative URL without a base"},
      {"page", "mailto:a@b", "invalid URL: relative URL against a base with an opaque path"},
      {"https://", nullptr, "invalid URL: missing host"},
      {"https://user@/", nullptr, "invalid URL: credentials without a host"},
      {"https://tarnwick.tw:65536/", nullptr, "invalid URL: port out of range"},
      {"https://tarnwick.tw:8o/", nullptr, "invalid URL: invalid port"},
      {"https://exa mple.tw/", nullptr,
       "invalid URL: invalid domain: forbidden code point in host"},
      {"https://[::1/", nullptr, "invalid URL: invalid IPv6 address: missing closing bracket"},
      {"https://[1:2]/", nullptr, "invalid URL: invalid IPv6 address"},
      {"https://256.1.1.1/", nullptr,
       "invalid URL: invalid IPv4 address: a part is larger than 255"},
      {"https://1.2.3.4.5/", nullptr, "invalid URL: invalid IPv4 address: more than four parts"},
      {"https://\xFF/", nullptr,
       "invalid URL: invalid domain: a label holds a disallowed code point"},
      {"https://a\xE2\x80\x8D\x62/", nullptr,
       "invalid URL: invalid domain: a joiner stands where it is not allowed"},
      {"https://xn--a.example/", nullptr,
       "invalid URL: invalid domain: an \"xn--\" label does not decode to a valid label"},
      {"sc://a^b/", nullptr, "invalid URL: invalid host: forbidden code point in host"},
  };
  for (const InvalidCase& c : kCases) {
    SCOPED_TRACE(std::string(c.input) + " against " + (c.base ? c.base : "(none)"));
    Result<Url> url = c.base ? parse_url(c.input, c.base) : parse_url(c.input);
    ASSERT_FALSE(url) << url->href();
    EXPECT_EQ(url.error(), c.message);
  }
}

TEST(DomainToAscii, FollowsUts46Lenient) {
  const std::pair<const char*, const char*> kGood[] = {
      {"bücher.example", "xn--bcher-kva.example"},
      {"EXAMPLE.com.", "example.com."},
      {"-leading.example", "-leading.example"},  // hyphen checks are off
      {"faß.de", "xn--fa-hia.de"},               // nontransitional: ß stays
      {"xn--bcher-kva.example", "xn--bcher-kva.example"},
      {"a..b", "a..b"},  // DNS length checks are off
  };
  for (const auto& [input, expected] : kGood) {
    Result<std::string> ascii = domain_to_ascii(input);
    ASSERT_TRUE(ascii) << input << ": " << ascii.error();
    EXPECT_EQ(*ascii, expected) << input;
  }
  for (const char* bad : {"", "a b", "a%b", "\xEF\xBF\xBD", "xn--a", "\xE2\x80\x8D"}) {
    EXPECT_FALSE(domain_to_ascii(bad)) << printable(bad);
  }
  EXPECT_FALSE(domain_to_ascii("-leading.example", /*be_strict=*/true));
  EXPECT_FALSE(domain_to_ascii("under_score.example", /*be_strict=*/true));
}

TEST(PercentDecode, DecodesValidTripletsAndKeepsTheRest) {
  const std::pair<std::string, std::string> kCases[] = {
      {"%41", "A"},
      {"plugin%3Anotification%7Cnotify", "plugin:notification|notify"},
      {"%2f%2F", "//"},
      {"%E2%82%AC", "\xE2\x82\xAC"},
      {"%FF", "\xFF"},  // bytes, not text
      {std::string("%00"), std::string(1, '\0')},
      {"%", "%"},
      {"%4", "%4"},
      {"%zz%4g", "%zz%4g"},
      {"100%%41", "100%A"},
      {"", ""},
  };
  for (const auto& [input, expected] : kCases) {
    EXPECT_EQ(percent_decode(input), expected) << printable(input);
  }
}

}  // namespace
}  // namespace tarnwick
