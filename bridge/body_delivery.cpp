/*
 * Brings a channel body to the document that owns it. Small bodies are written straight into the
 * evaluated script; the others wait in the queue under an id, and the script makes the page fetch
 * them with that id.
 */
#include "bridge/body_delivery.h"

#include "bridge/page_api.h"
#include "bridge/script_escape.h"

namespace tarnwick::bridge {

std::string fetch_script(std::uint32_t data_id, std::string_view then_statement) {
  std::string script = "window[";
  script += js_string_literal(page_api::kBridgeObject);
  script += "].invoke(";
  script += js_string_literal(page_api::kChannelFetchFullName);
  script += ", null, { headers: { ";
  script += js_string_literal(page_api::kChannelDataIdHeader);
  script += ": ";
  script += js_string_literal(std::to_string(data_id));
  // The error handler covers a failed fetch only, and then_statement does not run in that case.
  script += " } }).then(function (response) { ";
  script += then_statement;
  script += " }, function (error) { console.error(error); });";
  return script;
}

Result<void> deliver_body(BridgeHost& host, ChannelDataQueue& queue, const BodyOwner& owner,
                          ChannelBody body, const DeliveryStatement& statement) {
  // This limit is inclusive, while the one for bytes below is exclusive.
  if (body.kind == ChannelBody::Kind::kJson && body.json_text.size() <= kDirectJsonLimit) {
    auto value = script_json(body.json_text);
    if (!value)
      return value.take_error();
    host.evaluate_script(owner.webview_label, owner.document, statement(*value));
    return success();
  }
  if (body.kind == ChannelBody::Kind::kBytes && body.bytes.size() < kDirectRawLimit) {
    host.evaluate_script(
        owner.webview_label, owner.document,
        statement("new Uint8Array(" + byte_array_expression(body.bytes) + ").buffer"));
    return success();
  }
  const auto still_shown = [&] {
    return host.current_document(owner.webview_label) == owner.document;
  };
  // With the document gone nobody can receive the body, so this counts as success and queues
  // nothing.
  if (!still_shown())
    return success();
  // The body is moved away here, so its size and kind must be examined before this.
  auto data_id = queue.push(std::move(body), owner);
  if (!data_id)
    return fail(std::string(ChannelDataQueue::kFullText));
  host.evaluate_script(owner.webview_label, owner.document,
                       fetch_script(*data_id, statement("response")));
  // The shell changes the document before it drops the web view's bodies, so a body queued
  // while the document changed is either dropped by the shell or taken back here.
  if (!still_shown())
    queue.discard(*data_id, owner);
  return success();
}

}  // namespace tarnwick::bridge
