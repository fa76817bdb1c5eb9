#include "shell/modules/image_module.h"

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <variant>

#include "base/png_decoder.h"
#include "bridge/arguments.h"
#include "bridge/page_api.h"
#include "config/application_context.h"
#include "shell/modules/image_arguments.h"
#include "shell/modules/image_budget.h"
#include "shell/modules/image_file_access.h"
#include "shell/modules/image_limits.h"
#include "shell/modules/image_resource.h"
#include "shell/modules/worker_command.h"
#include "shell/resource_table.h"

namespace tarnwick::shell {
namespace {

using bridge::Json;

// Keeps the image for the calling web view, if the budget has room for it; answers its number.
Result<Json> keep(const AppHandle& app, ImageBudget& budget, const bridge::CommandCall& call,
                  RgbaImage image) {
  // Reserving comes first because the size must be read before `image` is moved, and because an
  // image without room must not reach the table.
  auto lease = budget.reserve(image.rgba.size());
  if (!lease)
    return lease.take_error();
  const ResourceId rid = app.resources().add(
      call.call.webview_label,
      std::make_shared<ImageResource>(std::move(image), std::move(lease).value()));
  return Json(rid);
}

// Decodes the data and keeps the image for the calling web view; answers its number.
Result<Json> keep_decoded(const AppHandle& app, ImageBudget& budget,
                          const bridge::CommandCall& call, std::span<const std::uint8_t> data) {
  if (auto checked = check_encoded_size(data.size()); !checked)
    return checked.take_error();
  // A small PNG can unfold into a huge picture, so the limit on encoded bytes is not enough and
  // the decoder also gets the check on width and height.
  auto decoded = decode_png(data, check_image_size);
  if (!decoded)
    return decoded.take_error();
  return keep(app, budget, call,
              RgbaImage{std::move(decoded->rgba), decoded->width, decoded->height});
}

Result<std::shared_ptr<ImageResource>> find_image(const AppHandle& app,
                                                  const bridge::CommandCall& call) {
  auto rid = bridge::read_u32_arg(call, "rid");
  if (!rid)
    return rid.take_error();
  // Looks under the caller's label, the same one keep() stores under.
  return app.resources().get_as<ImageResource>(call.call.webview_label, *rid);
}

}  // namespace

Result<void> ImageModule::initialise(AppHandle app) {
  m_app = app;
  m_path_style = path_style_for(app.system_info().os_name());
  return success();
}

bool ImageModule::handle(bridge::CommandCall& call) {
  // False leaves the call unanswered, here and for an unknown command. True means a branch took
  // it, even when that ended in a rejection.
  if (!m_app.valid())
    return false;
  if (call.command == "new") {
    make_from_pixels(call);
  } else if (call.command == "from_bytes") {
    decode_bytes(call);
  } else if (call.command == "from_path") {
    decode_file(call);
  } else if (call.command == "rgba") {
    answer_pixels(call);
  } else if (call.command == "size") {
    answer_size(call);
  } else {
    return false;
  }
  return true;
}

// Must name the same commands that call read_byte_array_arg below.
bool ImageModule::reads_packed_byte_runs(std::string_view command) const {
  return command == "new" || command == "from_bytes";
}

void ImageModule::make_from_pixels(bridge::CommandCall& call) {
  // Two forms: { rgba, width, height } as JSON, or the pixels as the raw body with the size in
  // the image-size headers.
  const bool raw = std::holds_alternative<bridge::Bytes>(call.call.body);
  Result<bridge::Bytes> rgba =
      raw ? Result<bridge::Bytes>(std::get<bridge::Bytes>(std::move(call.call.body)))
          : read_byte_array_arg(call, "rgba");
  if (!rgba)
    return call.responder.reject(rgba.error());
  auto width = raw ? read_u32_header(call, page_api::kImageWidthHeader)
                   : bridge::read_u32_arg(call, "width");
  if (!width)
    return call.responder.reject(width.error());
  auto height = raw ? read_u32_header(call, page_api::kImageHeightHeader)
                    : bridge::read_u32_arg(call, "height");
  if (!height)
    return call.responder.reject(height.error());
  if (auto checked = check_image_size(*width, *height); !checked) {
    return call.responder.reject(checked.error());
  }
  const std::uint64_t expected = std::uint64_t{*width} * *height * 4;
  if (rgba->size() != expected) {
    return call.responder.reject(
        "the pixels do not fill the image: " + std::to_string(rgba->size()) + " bytes given, " +
        std::to_string(*width) + " x " + std::to_string(*height) +
        " x 4 = " + std::to_string(expected) + " expected");
  }
  auto rid = keep(m_app, *m_budget, call, RgbaImage{std::move(rgba).value(), *width, *height});
  if (!rid)
    return call.responder.reject(rid.error());
  call.responder.resolve(*rid);
}

void ImageModule::decode_bytes(bridge::CommandCall& call) {
  // The task captures the handle and the shared budget instead of `this`, so it does not depend on
  // the module outliving it.
  run_on_worker(m_app, call,
                [app = m_app, budget = m_budget](const bridge::CommandCall& owned) -> Result<Json> {
                  // A page that sends a Uint8Array as the whole payload: the bytes are the image.
                  if (const auto* raw = std::get_if<bridge::Bytes>(&owned.call.body)) {
                    return keep_decoded(app, *budget, owned, *raw);
                  }
                  auto bytes = read_byte_array_arg(owned, "bytes");
                  if (!bytes)
                    return bytes.take_error();
                  return keep_decoded(app, *budget, owned, *bytes);
                });
}

void ImageModule::decode_file(bridge::CommandCall& call) {
  auto path = bridge::read_string_arg(call, "path");
  if (!path)
    return call.responder.reject(path.error());
  // The folders are worked out here and moved into the task, which then needs neither m_path_style
  // nor the configuration.
  ImageFolders folders = locate_image_folders(m_app.system_info(), m_path_style,
                                              m_app.context().configuration().identity.identifier);
  run_on_worker(m_app, call,
                [app = m_app, budget = m_budget, path = std::move(path).value(),
                 folders = std::move(folders)](const bridge::CommandCall& owned) -> Result<Json> {
                  // The default cap equals the limit in keep_decoded, so an oversized file already
                  // fails here, with the text that names its path.
                  auto content = read_image_file(path, folders);
                  if (!content)
                    return content.take_error();
                  return keep_decoded(app, *budget, owned, *content);
                });
}

void ImageModule::answer_pixels(bridge::CommandCall& call) {
  auto image = find_image(m_app, call);
  if (!image)
    return call.responder.reject(image.error());
  call.responder.respond(bridge::CallOutcome::ok_bytes((*image)->image().rgba));
}

void ImageModule::answer_size(bridge::CommandCall& call) {
  auto image = find_image(m_app, call);
  if (!image)
    return call.responder.reject(image.error());
  // The reference stays valid because `image` shares ownership of the resource until the method
  // returns.
  const RgbaImage& pixels = (*image)->image();
  call.responder.resolve(Json{{"width", pixels.width}, {"height", pixels.height}});
}

}  // namespace tarnwick::shell
