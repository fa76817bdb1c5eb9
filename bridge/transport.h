// The host end of the routes by which pages call commands: requests to the web view's "ipc"
// custom protocol, JSON messages posted through the web view's message channel, and, where the
// backend offers it, JSON messages sent through a script message handler that answers each.
// Turns each into a PageCall for the dispatcher and the outcome back into a reply.
#pragma once

#include <string>
#include <string_view>

#include "bridge/bridge_host.h"
#include "bridge/channel_data_queue.h"
#include "bridge/dispatcher.h"
#include "bridge/endpoint.h"
#include "bridge/reply_message.h"

namespace tarnwick::bridge {

// Lives for the application's life. The handle_* members run on the main thread; the replies
// they arrange may be sent from any thread. The references must outlive it.
class Transport {
 public:
  Transport(BridgeHost& host, Dispatcher& dispatcher, ChannelDataQueue& queue);

  // One request to the command endpoint of the web view with this label.
  void handle_endpoint_request(std::string_view window_label, std::string_view webview_label,
                               EndpointRequest request, EndpointResponder respond);
  // One message posted in the web view with this label by the document at `sender_url` (see
  // WebViewDelegate::on_message_posted; empty when no document has committed). Its calls are
  // judged by that address, and their replies go to the document the web view showed when the
  // message arrived, or nowhere once it shows another.
  void handle_posted_message(std::string_view window_label, std::string_view webview_label,
                             std::string_view message, std::string sender_url);
  // One call message (the posted form) sent for a reply, judged like a posted message. `reply`
  // is run exactly once, from whichever thread the command finishes on, with the reply text
  // (bridge/reply_message.h); an unreadable message is answered with the reader's text as the
  // rejection, and a call that gets no answer is answered with nullopt.
  void handle_reply_message(std::string_view window_label, std::string_view webview_label,
                            std::string_view message, std::string sender_url,
                            MessageReplySender reply);

 private:
  BridgeHost& m_host;
  Dispatcher& m_dispatcher;
  ChannelDataQueue& m_queue;
};

}  // namespace tarnwick::bridge
