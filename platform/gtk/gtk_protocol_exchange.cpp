#include "platform/gtk/gtk_protocol_exchange.h"

#include <webkit2/webkit2.h>

namespace tarnwick::gtk {

std::string path_of_url(const std::string& url) {
  const std::size_t scheme_end = url.find(':');
  if (scheme_end == std::string::npos)
    return "/";
  std::size_t start = scheme_end + 1;
  if (url.compare(start, 2, "//") == 0) {
    start = url.find_first_of("/?#", start + 2);
    if (start == std::string::npos)
      return "/";
  }
  const std::size_t end = url.find_first_of("?#", start);
  std::string path = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (path.empty() || path.front() != '/')
    path.insert(path.begin(), '/');
  return path;
}

shell::EndpointRequest read_protocol_request(WebKitURISchemeRequest* request) {
  shell::EndpointRequest endpoint;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  endpoint.method = method != nullptr ? method : "GET";
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  endpoint.path = path_of_url(uri != nullptr ? uri : "");

  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, headers);
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&iter, &name, &value)) {
      endpoint.headers.append(name, value != nullptr ? value : "");
    }
  }

  if (GInputStream* body = webkit_uri_scheme_request_get_http_body(request)) {
    std::uint8_t chunk[16384];
    while (true) {
      gsize read = 0;
      if (!g_input_stream_read_all(body, chunk, sizeof chunk, &read, nullptr, nullptr))
        break;
      endpoint.body.insert(endpoint.body.end(), chunk, chunk + read);
      if (read < sizeof chunk)
        break;
    }
    g_object_unref(body);
  }
  return endpoint;
}

void answer_protocol_request(WebKitURISchemeRequest* request,
                             const shell::EndpointResponse& response) {
  GBytes* bytes = g_bytes_new(response.body.data(), response.body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* answer =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(response.body.size()));
  webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response.status), nullptr);

  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers.fields()) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  if (auto type = response.headers.get("Content-Type")) {
    webkit_uri_scheme_response_set_content_type(answer, std::string(*type).c_str());
  }
  webkit_uri_scheme_response_set_http_headers(answer, headers);  // takes the headers

  webkit_uri_scheme_request_finish_with_response(request, answer);
  g_object_unref(answer);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace tarnwick::gtk
