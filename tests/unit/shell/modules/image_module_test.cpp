#include "shell/modules/image_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bridge/arguments.h"
#include "unit/base/png_test_writer.h"
#include "unit/shell/modules/module_test_support.h"

namespace tarnwick::shell {
namespace {

using bridge::Json;
using headless::HeadlessPlatform;
using testing::call_from;
using testing::error;
using testing::ok;
using Bytes = std::vector<std::uint8_t>;

// Sends the request from the web view and runs the main thread's tasks until the answer comes.
bridge::EndpointResponse send(HeadlessPlatform& platform, std::string_view webview,
                              bridge::EndpointRequest request) {
  // Filled by the callback while the loop below runs; an optional tells "no answer yet" apart from
  // an empty response.
  std::optional<bridge::EndpointResponse> answer;
  platform.webview(webview)->send_request(
      std::move(request), [&](bridge::EndpointResponse response) { answer = std::move(response); });
  // A guard against a hang, not a measurement.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!answer && std::chrono::steady_clock::now() < give_up) {
    // Zero means no task was run, so the thread yields to others instead of spinning at full
    // speed.
    if (platform.loop().run_until_idle() == 0)
      std::this_thread::yield();
  }
  EXPECT_TRUE(answer) << "no answer";
  // After a timeout the caller gets an empty response, so its own checks fail normally instead of
  // reading an empty optional.
  return answer.value_or(bridge::EndpointResponse{});
}

// The pixels of image `rid` as the page receives them.
Bytes pixels_of(HeadlessPlatform& platform, Application& app, std::string_view webview,
                std::uint32_t rid) {
  auto response =
      send(platform, webview, testing::page_call(app, "plugin:image|rgba", Json{{"rid", rid}}));
  // The pixels travel as raw bytes, not as JSON, which is why the body can be returned without
  // parsing.
  EXPECT_EQ(response.headers.get("Content-Type").value_or(""), "application/octet-stream");
  return response.body;
}

TEST(ImageModule, NewImagesKeepTheirPixelsAndSize) {
  HeadlessPlatform platform;
  auto app = testing::app_with_two_windows(platform);
  // Three pixels with alpha 255, 128 and 0. The last keeps its blue value although it is fully
  // transparent, so any premultiplying or clearing of colours would show up. A size of 3 x 1 would
  // also reveal swapped sides.
  const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0};
  auto made = call_from(platform, *app, "main", "plugin:image|new",
                        {{"rgba", rgba}, {"width", 3}, {"height", 1}});
  ASSERT_EQ(made.status, "ok") << made.body.dump();
  const auto rid = made.body.get<std::uint32_t>();
  EXPECT_EQ(call_from(platform, *app, "main", "plugin:image|size", {{"rid", rid}}),
            ok({{"width", 3}, {"height", 1}}));
  EXPECT_EQ(pixels_of(platform, *app, "main", rid), rgba);
  // Another web view cannot reach it.
  EXPECT_EQ(call_from(platform, *app, "mini", "plugin:image|size", {{"rid", rid}}),
            error("resource id " + std::to_string(rid) + " not found"));
  EXPECT_EQ(call_from(platform, *app, "mini", "plugin:image|rgba", {{"rid", rid}}),
            error("resource id " + std::to_string(rid) + " not found"));
}

TEST(ImageModule, NewRejectsPixelsThatDoNotMakeAnImage) {
  HeadlessPlatform platform;
  auto app = testing::app_with_two_windows(platform);
  struct Case {
    Json payload;
    std::string error;
  };
  // The size is judged before the amount of pixels: the rows with an empty array and a bad size
  // report the size, not the missing bytes. 8192 x 4096 has both sides within 16384, yet needs
  // 8192 x 4096 x 4 = 134217728 bytes, twice the limit. An empty array with width 0 would even
  // match in length, so only the range check refuses it. In the initialiser lists, {{"0", 1}}
  // becomes an object and {1, "2", 3, 4} an array.
  const std::vector<Case> cases = {
      {{{"rgba", Bytes(12)}, {"width", 2}, {"height", 2}},
       "the pixels do not fill the image: 12 bytes given, 2 x 2 x 4 = 16 expected"},
      {{{"rgba", Bytes()}, {"width", 0}, {"height", 1}},
       "the image width must be 1 to 16384 pixels, not 0"},
      {{{"rgba", Bytes()}, {"width", 1}, {"height", 16385}},
       "the image height must be 1 to 16384 pixels, not 16385"},
      {{{"rgba", Bytes()}, {"width", 8192}, {"height", 4096}},
       "the image is too large: 8192 x 4096 pixels need 134217728 bytes, at most 67108864 (64 "
       "MiB)"},
      {{{"rgba", {1, 2, 256, 4}}, {"width", 1}, {"height", 1}},
       testing::invalid_args(
           "rgba", "new", "invalid value: 256 at index 2, expected a byte (an integer 0 to 255)")},
      {{{"rgba", {-1, 2, 3, 4}}, {"width", 1}, {"height", 1}},
       testing::invalid_args(
           "rgba", "new", "invalid value: -1 at index 0, expected a byte (an integer 0 to 255)")},
      {{{"rgba", {1, "2", 3, 4}}, {"width", 1}, {"height", 1}},
       testing::invalid_args(
           "rgba", "new",
           "invalid type: string at index 1, expected a byte (an integer 0 to 255)")},
      {{{"rgba", {{"0", 1}}}, {"width", 1}, {"height", 1}},
       testing::invalid_args("rgba", "new", "invalid type: object, expected a sequence of bytes")},
      {{{"rgba", Bytes(4)}, {"height", 1}},
       testing::invalid_args("width", "new", bridge::missing_key_reason("new", "width"))},
      {{{"rgba", Bytes(4)}, {"width", -1}, {"height", 1}},
       testing::invalid_args("width", "new",
                             "invalid value: -1, expected an unsigned 32-bit integer")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload.dump());
    EXPECT_EQ(call_from(platform, *app, "main", "plugin:image|new", c.payload), error(c.error));
  }
}

// Pixels long enough for the call reader to keep them packed make the same image, and the other
// arguments keep their texts.
TEST(ImageModule, NewReadsLongPixelArrays) {
  HeadlessPlatform platform;
  auto app = testing::app_with_two_windows(platform);
  // 4096 bytes, exactly what 32 x 32 pixels need; the later call with height 31 expects 3968 and
  // must fail on the same array.
  Bytes rgba(32 * 32 * 4);
  // 31 and 256 have no common factor, so 256 neighbouring bytes all differ and a shifted or
  // reordered copy is noticed; i = 9 gives 279 % 256 = 23.
  for (std::size_t i = 0; i < rgba.size(); ++i)
    rgba[i] = static_cast<std::uint8_t>(i * 31 % 256);
  auto made = call_from(platform, *app, "main", "plugin:image|new",
                        {{"rgba", rgba}, {"width", 32}, {"height", 32}});
  ASSERT_EQ(made.status, "ok") << made.body.dump();
  EXPECT_EQ(pixels_of(platform, *app, "main", made.body.get<std::uint32_t>()), rgba);

  EXPECT_EQ(call_from(platform, *app, "main", "plugin:image|new",
                      {{"rgba", rgba}, {"width", 32}, {"height", 31}}),
            error("the pixels do not fill the image: 4096 bytes given, 32 x 31 x 4 = 3968 "
                  "expected"));
  // The same long array passed as the width must still be reported as an array, whatever form the
  // reader keeps it in.
  EXPECT_EQ(call_from(platform, *app, "main", "plugin:image|new",
                      {{"rgba", rgba}, {"width", rgba}, {"height", 32}}),
            error(testing::invalid_args("width", "new",
                                        "invalid type: array, expected an unsigned 32-bit "
                                        "integer")));
}

// The pixels as the raw body, the size in headers: the same image as the JSON form, and the
// same checks, with the endpoint's header texts for a size that is missing or not a number.
TEST(ImageModule, NewTakesRawPixelsWithTheSizeInHeaders) {
  HeadlessPlatform platform;
  auto app = testing::app_with_two_windows(platform);
  const auto raw_new = [&](Bytes pixels,
                           std::vector<std::pair<std::string_view, std::string>> headers) {
    auto request = testing::page_call(*app, "plugin:image|new");
    request.headers.set("Content-Type", "application/octet-stream");
    for (const auto& [name, value] : headers)
      request.headers.set(name, value);
    request.body = std::move(pixels);
    return send(platform, "main", std::move(request));
  };
  const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128};
  auto made =
      raw_new(rgba, {{page_api::kImageWidthHeader, "1"}, {page_api::kImageHeightHeader, "2"}});
  ASSERT_EQ(made.headers.get(page_api::kResponseStatusHeader).value_or(""), "ok");
  const auto rid = Json::parse(testing::body_text(made)).get<std::uint32_t>();
  EXPECT_EQ(call_from(platform, *app, "main", "plugin:image|size", {{"rid", rid}}),
            ok({{"width", 1}, {"height", 2}}));
  EXPECT_EQ(pixels_of(platform, *app, "main", rid), rgba);

  const std::string width(page_api::kImageWidthHeader);
  const std::string height(page_api::kImageHeightHeader);
  struct Case {
    Bytes pixels;
    std::vector<std::pair<std::string_view, std::string>> headers;
    std::string error;
  };
  const std::vector<Case> cases = {
      {Bytes(8), {{height, "2"}}, "missing " + width + " header"},
      {Bytes(8), {{width, "1"}}, "missing " + height + " header"},
      {Bytes(8), {{width, "-1"}, {height, "2"}}, width + " header value must be a numeric string"},
      {Bytes(8),
       {{width, "1"}, {height, "4294967296"}},
       height + " header value must be a numeric string"},
      {Bytes(12),
       {{width, "2"}, {height, "2"}},
       "the pixels do not fill the image: 12 bytes given, 2 x 2 x 4 = 16 expected"},
      {Bytes(),
       {{width, "8192"}, {height, "4096"}},
       "the image is too large: 8192 x 4096 pixels need 134217728 bytes, at most 67108864 (64 "
       "MiB)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    auto refused = raw_new(c.pixels, c.headers);
    EXPECT_EQ(refused.headers.get(page_api::kResponseStatusHeader).value_or(""), "error");
    EXPECT_EQ(Json::parse(testing::body_text(refused)), Json(c.error));
  }
}

TEST(ImageModule, FromBytesDecodesAByteArrayOrARawPayload) {
  HeadlessPlatform platform;
  auto app = testing::app_with_two_windows(platform);
  const Bytes rgba = {1, 2, 3, 4, 5, 6, 7, 8};
  // Eight different byte values in a 1 x 2 image, so a change in channel or row order cannot go
  // unnoticed.
  const Bytes png = tarnwick::testing::write_rgba_png(1, 2, rgba);

  auto from_array = call_from(platform, *app, "main", "plugin:image|from_bytes", {{"bytes", png}});
  ASSERT_EQ(from_array.status, "ok") << from_array.body.dump();
  // The reply body is already the JSON number, so it can be passed on as rid without conversion.
  EXPECT_EQ(call_from(platform, *app, "main", "plugin:image|size", {{"rid", from_array.body}}),
            ok({{"width", 1}, {"height", 2}}));
  EXPECT_EQ(pixels_of(platform, *app, "main", from_array.body.get<std::uint32_t>()), rgba);

  auto request = testing::page_call(*app, "plugin:image|from_bytes");
  request.headers.set("Content-Type", "application/octet-stream");
  request.body = png;
  auto raw = send(platform, "main", std::move(request));
  ASSERT_EQ(raw.headers.get(page_api::kResponseStatusHeader).value_or(""), "ok");
  const auto raw_rid = Json::parse(testing::body_text(raw)).get<std::uint32_t>();
  EXPECT_EQ(pixels_of(platform, *app, "main", raw_rid), rgba);
}

TEST(ImageModule, FromBytesRejectsWhatItCannotDecode) {
  HeadlessPlatform platform;
  auto app = testing::app_with_two_windows(platform);
  const Bytes png = tarnwick::testing::write_rgba_png(1, 1, {1, 2, 3, 4});
  // Stored as a JSON array of byte values. The bytes are valid, so the refusal comes from the
  // format check and not from reading the argument.
  const Json gif = Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
  auto from = [&](const Json& payload) {
    return call_from(platform, *app, "main", "plugin:image|from_bytes", payload);
  };
  EXPECT_EQ(from({{"bytes", gif}}), error("unsupported image format: expected PNG"));
  // Forty bytes keep the 8-byte PNG signature and the 25-byte header chunk but break off in what
  // follows, so the data is recognised as PNG and fails in decoding.
  auto cut = from({{"bytes", Bytes(png.begin(), png.begin() + 40)}});
  EXPECT_EQ(cut.status, "error");
  // rfind with position 0 tests for a prefix only; the rest is the decoder's own wording and is
  // left open.
  EXPECT_EQ(cut.body.get<std::string>().rfind("invalid PNG data: ", 0), 0u) << cut.body.dump();
  EXPECT_EQ(from(Json::object()),
            error(testing::invalid_args("bytes", "from_bytes",
                                        bridge::missing_key_reason("from_bytes", "bytes"))));
}

TEST(ImageModule, PixelsAndSizeNeedAnImageNumber) {
  HeadlessPlatform platform;
  auto app = testing::app_with_two_windows(platform);
  for (const char* command : {"plugin:image|rgba", "plugin:image|size"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(call_from(platform, *app, "main", command, {{"rid", 99}}),
              error("resource id 99 not found"));
    // Argument errors name the command without its plugin part, so "plugin:image|rgba" is expected
    // as "rgba".
    const std::string name = std::string(command).substr(std::string("plugin:image|").size());
    EXPECT_EQ(call_from(platform, *app, "main", command),
              error(testing::invalid_args("rid", name, bridge::missing_key_reason(name, "rid"))));
  }
}

TEST(ImageModule, FromPathReadsOnlyTheApplicationsFolders) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() /
                        ("tarnwick-image-module-" +
                         std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // The folder name can repeat between runs, so remains of an earlier one are removed before it is
  // filled.
  fs::remove_all(root);
  fs::create_directories(root / "app" / "icons");
  fs::create_directories(root / "data");
  const Bytes png = tarnwick::testing::write_rgba_png(2, 1, {9, 9, 9, 9, 8, 8, 8, 8});
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before a command opens it.
  std::ofstream(root / "app" / "icons" / "mark.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

  HeadlessPlatform platform;
  platform.system().set_os_name("linux");
  // No such file is created; only its folder matters, since the relative path below is found in
  // app/icons beside it.
  platform.system().set_executable_path((root / "app" / "tarnwick").string());
  platform.system().set_known_folder(KnownFolder::kData, (root / "data").string());
  auto app = testing::app_with_two_windows(platform);
  auto from = [&](const std::string& path) {
    return call_from(platform, *app, "main", "plugin:image|from_path", {{"path", path}});
  };

  auto relative = from("icons/mark.png");
  ASSERT_EQ(relative.status, "ok") << relative.body.dump();
  EXPECT_EQ(call_from(platform, *app, "main", "plugin:image|size", {{"rid", relative.body}}),
            ok({{"width", 2}, {"height", 1}}));
  // The absolute form of the same file is accepted as well, because it lies in the resource
  // folder.
  EXPECT_EQ(from((root / "app" / "icons" / "mark.png").string()).status, "ok");
  EXPECT_EQ(from("/etc/passwd"),
            error("reading `/etc/passwd` is not allowed: images are read only from the "
                  "application's resource and data folders"));
  // Only the status is compared, so the wording of this refusal is left open.
  EXPECT_EQ(from("../../etc/passwd").status, "error");
  // A number is refused as an argument of the wrong type, before it could be taken as a path.
  EXPECT_EQ(call_from(platform, *app, "main", "plugin:image|from_path", {{"path", 3}}),
            error(testing::invalid_args("path", "from_path",
                                        bridge::wrong_type_reason(Json(3), "a string"))));
  fs::remove_all(root);
}

}  // namespace
}  // namespace tarnwick::shell
