#include "bridge/arguments.h"

#include <gtest/gtest.h>

namespace tarnwick::bridge {
namespace {

CommandCall call_with(CallBody body, std::string command = "notify") {
  CommandCall call;
  call.command = std::move(command);
  call.call.body = std::move(body);
  return call;
}

TEST(Arguments, FailuresNameKeyCommandAndReason) {
  const Json payload = {
      {"title", 5}, {"id", -1}, {"big", 4294967296}, {"flag", "yes"}, {"nothing", nullptr}};
  const CommandCall call = call_with(payload);
  const CommandCall bytes_call = call_with(Bytes{1, 2});
  const CommandCall array_call = call_with(Json::array({1}));
  struct Case {
    std::string what;
    Result<void> result;
    std::string error;
  };
  auto drop = [](auto result) -> Result<void> {
    if (!result)
      return result.take_error();
    return success();
  };
  const std::vector<Case> cases = {
      {"missing", drop(read_string_arg(call, "body")),
       "invalid args `body` for command `notify`: command notify missing required key body"},
      {"missing in a non-object payload", drop(read_string_arg(array_call, "body")),
       "invalid args `body` for command `notify`: command notify missing required key body"},
      {"null is not a string", drop(read_string_arg(call, "nothing")),
       "invalid args `nothing` for command `notify`: invalid type: null, expected a string"},
      {"bytes payload", drop(read_json_arg(bytes_call, "title")),
       "invalid args `title` for command `notify`: command notify expected a value for key title "
       "but the "
       "IPC call used a bytes payload"},
      {"bytes payload, optional", drop(read_optional_string_arg(bytes_call, "title")),
       "invalid args `title` for command `notify`: command notify expected a value for key title "
       "but the "
       "IPC call used a bytes payload"},
      {"wrong type", drop(read_string_arg(call, "title")),
       "invalid args `title` for command `notify`: invalid type: number, expected a string"},
      {"negative u32", drop(read_u32_arg(call, "id")),
       "invalid args `id` for command `notify`: invalid value: -1, expected an unsigned 32-bit "
       "integer"},
      {"u32 overflow", drop(read_optional_u32_arg(call, "big")),
       "invalid args `big` for command `notify`: invalid value: 4294967296, expected an unsigned "
       "32-bit integer"},
      {"bool", drop(read_bool_arg(call, "flag")),
       "invalid args `flag` for command `notify`: invalid type: string, expected a boolean"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result.error(), c.error) << c.what;
  }
}

TEST(Arguments, ReadsPresentOptionalAndAbsentValues) {
  const CommandCall call =
      call_with(Json{{"title", "hi"}, {"id", 7}, {"nothing", nullptr}, {"any", {1, 2}}});
  EXPECT_EQ(read_string_arg(call, "title").value(), "hi");
  EXPECT_EQ(read_u32_arg(call, "id").value(), 7u);
  EXPECT_EQ(read_optional_string_arg(call, "missing").value(), std::nullopt);
  EXPECT_EQ(read_optional_string_arg(call, "nothing").value(), std::nullopt);
  EXPECT_EQ(read_optional_u32_arg(call, "id").value(), 7u);
  EXPECT_EQ(read_json_arg(call, "nothing").value(), Json());
  EXPECT_FALSE(read_json_arg(call, "missing").ok());
  EXPECT_EQ(read_json_arg_or_null(call, "missing").value(), Json());
  EXPECT_EQ(read_json_arg_or_null(call, "any").value(), Json({1, 2}));
}

}  // namespace
}  // namespace tarnwick::bridge
