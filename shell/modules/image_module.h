// The "image" module: images that pages hand to native code, kept in the resource table under
// a number (rid) that the calling web view holds until it closes it (plugin:resources|close).
// Other commands take the number wherever they want an icon.
//   new {rgba, width, height}  pixels as a byte array, 4 bytes a pixel (RGBA), rows top to
//                              bottom, exactly width*height*4 of them -> rid
//   from_bytes {bytes}         an encoded image (PNG) as a byte array, or the whole payload when
//                              the page sends raw bytes -> rid
//   from_path {path}           an encoded image (PNG) read from a file of the application's
//                              resource or data folders (image_file_access.h) -> rid
//   rgba {rid}                 the pixels as raw bytes (the page receives an ArrayBuffer)
//   size {rid}                 {"width": w, "height": h}
// Sizes are bounded by image_limits.h, and all images together by image_budget.h. from_bytes and
// from_path decode on the worker pool; the others answer at once.
#pragma once

#include <memory>
#include <string_view>

#include "shell/modules/image_budget.h"
#include "shell/modules/path_text.h"
#include "shell/service_module.h"

namespace tarnwick::shell {

// handle() and initialise() run on the main thread; decoding runs on a worker thread and uses
// only the resource table and values copied for it.
class ImageModule : public ServiceModule {
 public:
  std::string_view name() const override { return "image"; }
  Result<void> initialise(AppHandle app) override;
  bool handle(bridge::CommandCall& call) override;
  // new and from_bytes read their pixels and bytes packed.
  bool reads_packed_byte_runs(std::string_view command) const override;

 private:
  void make_from_pixels(bridge::CommandCall& call);
  void decode_bytes(bridge::CommandCall& call);
  void decode_file(bridge::CommandCall& call);
  void answer_pixels(bridge::CommandCall& call);
  void answer_size(bridge::CommandCall& call);

  AppHandle m_app;  // set by initialise()
  std::shared_ptr<ImageBudget> m_budget = std::make_shared<ImageBudget>(kMaxHeldImageBytes);
  PathStyle m_path_style = PathStyle::kPosix;
};

}  // namespace tarnwick::shell
