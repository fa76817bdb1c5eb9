#include "bridge/transport.h"

#include <memory>

#include "base/json.h"
#include "bridge/body_delivery.h"
#include "bridge/endpoint_request_parser.h"
#include "bridge/page_api.h"
#include "bridge/posted_message.h"
#include "bridge/script_escape.h"

namespace tarnwick::bridge {
namespace {

Bytes to_bytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Every endpoint answer lets the page read it, and its status header, across origins.
EndpointResponse endpoint_response(int status) {
  EndpointResponse response;
  response.status = status;
  response.headers.set("Access-Control-Allow-Origin", "*");
  response.headers.set("Access-Control-Expose-Headers",
                       std::string(page_api::kResponseStatusHeader));
  return response;
}

EndpointResponse text_response(int status, std::string_view text) {
  EndpointResponse response = endpoint_response(status);
  response.headers.set("Content-Type", "text/plain");
  response.body = to_bytes(text);
  return response;
}

EndpointResponse outcome_response(CallOutcome outcome) {
  // A rejected call gets status 200 as well; the status header, "ok" or "error", tells the two
  // apart. Other status codes are left to requests that are not dispatched.
  EndpointResponse response = endpoint_response(200);
  switch (outcome.kind) {
    case CallOutcome::Kind::kOkJson:
      response.headers.set("Content-Type", "application/json");
      response.headers.set(page_api::kResponseStatusHeader, "ok");
      response.body = to_bytes(outcome.json_text);
      break;
    case CallOutcome::Kind::kOkBytes:
      response.headers.set("Content-Type", "application/octet-stream");
      response.headers.set(page_api::kResponseStatusHeader, "ok");
      response.body = std::move(outcome.bytes);
      break;
    case CallOutcome::Kind::kError:
      response.headers.set("Content-Type", "application/json");
      response.headers.set(page_api::kResponseStatusHeader, "error");
      response.body = to_bytes(dump_json(outcome.error_value));
      break;
  }
  return response;
}

// Turns the outcome of a call posted as a message into the script that settles it on the page.
class MessageReply {
 public:
  MessageReply(BridgeHost& host, ChannelDataQueue& queue, BodyOwner caller, std::uint32_t callback,
               std::uint32_t error, bool queued_delivery_allowed)
      : m_host(host),
        m_queue(queue),
        m_caller(std::move(caller)),
        m_callback(callback),
        m_error(error),
        m_queued_delivery_allowed(queued_delivery_allowed) {}

  void operator()(CallOutcome outcome) {
    auto sent = send(std::move(outcome));
    if (sent)
      return;
    // Sending can fail, for instance when the command's text is not JSON. The call is then
    // rejected with the reason, so that its promise is not left waiting; if this script cannot be
    // built either, nothing is sent.
    auto script = result_script(m_error, dump_json(Json(sent.error())));
    if (script)
      m_host.evaluate_script(m_caller.webview_label, m_caller.document, std::move(script).value());
  }

 private:
  Result<void> send(CallOutcome outcome) {
    switch (outcome.kind) {
      case CallOutcome::Kind::kError:
        return evaluate(result_script(m_error, dump_json(outcome.error_value)));
      case CallOutcome::Kind::kOkJson: {
        // Only the very first character is looked at, so JSON with leading whitespace counts as
        // unstructured and goes out as a script, like strings, numbers, booleans and null.
        const bool structured = !outcome.json_text.empty() && (outcome.json_text.front() == '{' ||
                                                               outcome.json_text.front() == '[');
        if (structured && m_queued_delivery_allowed) {
          return deliver(ChannelBody::json(std::move(outcome.json_text)));
        }
        return evaluate(result_script(m_callback, outcome.json_text));
      }
      case CallOutcome::Kind::kOkBytes:
        if (m_queued_delivery_allowed)
          return deliver(ChannelBody::raw(std::move(outcome.bytes)));
        // A list of bytes is also valid JSON, so it passes the check in result_script and its
        // length rule: 5000 bytes of 255 make 20001 characters, which are written as JSON.parse.
        return evaluate(result_script(m_callback, byte_array_expression(outcome.bytes)));
    }
    return success();
  }

  Result<void> evaluate(Result<std::string> script) {
    if (!script)
      return script.take_error();
    m_host.evaluate_script(m_caller.webview_label, m_caller.document, std::move(script).value());
    return success();
  }

  Result<void> deliver(ChannelBody body) {
    // The lambda holds a copy of the number rather than `this`, so it does not depend on this
    // object's lifetime.
    const std::uint32_t callback = m_callback;
    return deliver_body(
        m_host, m_queue, m_caller, std::move(body),
        [callback](std::string_view value) { return run_callback_script(callback, value); });
  }

  // The host and the queue are held by reference and must outlive every call still waiting for its
  // outcome.
  BridgeHost& m_host;
  ChannelDataQueue& m_queue;
  BodyOwner m_caller;  // the document that posted the call: replies go there or nowhere
  std::uint32_t m_callback;
  std::uint32_t m_error;
  bool m_queued_delivery_allowed;
};

// What a call whose command answered JSON text that is not JSON gets, on every route.
constexpr std::string_view kNotJsonText = "the result is not valid JSON text";

// Answers one message sent for a reply, exactly once: with the outcome, or with no answer when
// the responder holding it is dropped unrun.
class ReplyOnce {
 public:
  ReplyOnce(BridgeHost& host, ChannelDataQueue& queue, BodyOwner caller, MessageReplySender send)
      : m_host(host), m_queue(queue), m_caller(std::move(caller)), m_send(std::move(send)) {}
  ReplyOnce(const ReplyOnce&) = delete;
  ReplyOnce& operator=(const ReplyOnce&) = delete;
  ~ReplyOnce() {
    if (m_send)
      m_send(std::nullopt);
  }

  void answer(CallOutcome outcome) { send(reply_text(std::move(outcome))); }

  void send(std::string text) {
    if (!m_send)
      return;
    auto send = std::move(m_send);
    m_send = nullptr;
    send(std::move(text));
  }

 private:
  std::string reply_text(CallOutcome outcome) {
    switch (outcome.kind) {
      case CallOutcome::Kind::kOkJson:
        if (!Json::accept(outcome.json_text))
          return error_reply_text(dump_json(Json(kNotJsonText)));
        return ok_reply_text(outcome.json_text);
      case CallOutcome::Kind::kError:
        return error_reply_text(dump_json(outcome.error_value));
      case CallOutcome::Kind::kOkBytes:
        break;
    }
    // Bytes wait in the queue for one fetch on the endpoint, which carries them as they are.
    const auto still_shown = [&] {
      return m_host.current_document(m_caller.webview_label) == m_caller.document;
    };
    if (!still_shown())
      return error_reply_text(dump_json(Json("the page is gone")));
    auto data_id = m_queue.push(ChannelBody::raw(std::move(outcome.bytes)), m_caller);
    if (!data_id)
      return error_reply_text(dump_json(Json(ChannelDataQueue::kFullText)));
    if (!still_shown())
      m_queue.discard(*data_id, m_caller);
    return fetch_reply_text(*data_id);
  }

  BridgeHost& m_host;
  ChannelDataQueue& m_queue;
  BodyOwner m_caller;
  MessageReplySender m_send;
};

// The call a message of the page carries, sent by the document at `sender_url` (empty: no
// document committed, which the dispatcher refuses).
PageCall message_call(PostedMessage posted, std::string_view window_label,
                      std::string_view webview_label, std::string sender_url,
                      std::uint64_t document) {
  PageCall call;
  call.command = std::move(posted.cmd);
  call.callback = posted.callback;
  call.error = posted.error;
  call.url = std::move(sender_url);
  // Byte arrays in the payload are still packed at this point.
  call.body = std::move(posted.payload);
  call.headers = std::move(posted.headers);
  call.invoke_key = std::move(posted.invoke_key);
  call.window_label = std::string(window_label);
  call.webview_label = std::string(webview_label);
  call.document = document;
  return call;
}

}  // namespace

Transport::Transport(BridgeHost& host, Dispatcher& dispatcher, ChannelDataQueue& queue)
    : m_host(host), m_dispatcher(dispatcher), m_queue(queue) {}

void Transport::handle_endpoint_request(std::string_view window_label,
                                        std::string_view webview_label, EndpointRequest request,
                                        EndpointResponder respond) {
  if (request.method == "OPTIONS") {
    EndpointResponse response = endpoint_response(200);
    response.headers.set("Access-Control-Allow-Headers", "*");
    respond(std::move(response));
    return;
  }
  if (request.method != "POST") {
    respond(text_response(405, "only POST and OPTIONS are allowed"));
    return;
  }
  if (!m_host.has_webview(webview_label)) {
    respond(text_response(500, shell::kWebViewGoneText));
    return;
  }
  auto call = parse_endpoint_request(request);
  if (!call) {
    respond(text_response(500, call.error()));
    return;
  }
  call->window_label = std::string(window_label);
  call->webview_label = std::string(webview_label);
  call->document = m_host.current_document(webview_label);
  m_dispatcher.dispatch(std::move(call).value(),
                        Responder([respond = std::move(respond)](CallOutcome outcome) {
                          respond(outcome_response(std::move(outcome)));
                        }));
}

void Transport::handle_posted_message(std::string_view window_label, std::string_view webview_label,
                                      std::string_view message, std::string sender_url) {
  // With no web view there is no page to run a script in, so the message is dropped without a
  // report.
  if (!m_host.has_webview(webview_label))
    return;
  // Noted before anything else happens, so a navigation during the call cannot send the answer to
  // the next document.
  const std::uint64_t document = m_host.current_document(webview_label);
  auto posted = read_posted_message(message);
  if (!posted) {
    // A failed read yields no callback ids, so no promise can be settled and the problem goes to
    // the page's console.
    m_host.evaluate_script(webview_label, document, console_error_script(posted.error()));
    return;
  }
  // Taken before `posted` is moved away, as the PageCall does not carry this flag.
  const bool endpoint_blocked = posted->custom_protocol_ipc_blocked;
  PageCall call = message_call(std::move(*posted), window_label, webview_label,
                               std::move(sender_url), document);

  // Queued bodies are fetched over the endpoint, so they are no use to a page that reports it
  // blocked. The fetch command itself must answer directly, or its answer would be queued and need
  // another fetch.
  const bool queued_delivery_allowed =
      call.command != page_api::kChannelFetchFullName && !endpoint_blocked;
  // Built before the dispatch below, because it reads the label and the ids from `call`, which is
  // then moved.
  MessageReply reply(m_host, m_queue, BodyOwner{call.webview_label, document}, call.callback,
                     call.error, queued_delivery_allowed);
  m_dispatcher.dispatch(std::move(call), Responder(std::move(reply)));
}

void Transport::handle_reply_message(std::string_view window_label, std::string_view webview_label,
                                     std::string_view message, std::string sender_url,
                                     MessageReplySender reply) {
  if (!m_host.has_webview(webview_label)) {
    if (reply)
      reply(std::nullopt);
    return;
  }
  const std::uint64_t document = m_host.current_document(webview_label);
  auto once = std::make_shared<ReplyOnce>(
      m_host, m_queue, BodyOwner{std::string(webview_label), document}, std::move(reply));
  auto posted = read_posted_message(message);
  if (!posted) {
    once->send(error_reply_text(dump_json(Json(posted.error()))));
    return;
  }
  PageCall call = message_call(std::move(*posted), window_label, webview_label,
                               std::move(sender_url), document);
  m_dispatcher.dispatch(std::move(call), Responder([once = std::move(once)](CallOutcome outcome) {
                          once->answer(std::move(outcome));
                        }));
}

}  // namespace tarnwick::bridge
