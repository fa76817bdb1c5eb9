#include "platform/win32/webview2/resource_exchange.h"

#include <shlwapi.h>

#include "platform/win32/support/error_text.h"
#include "platform/win32/support/wide_text.h"
#include "platform/win32/webview2/co_text.h"
#include "platform/win32/webview2_requests.h"

namespace tarnwick::win32 {
namespace {

Result<void> read_headers(ICoreWebView2HttpRequestHeaders* headers, HttpHeaders& out) {
  ComRef<ICoreWebView2HttpHeadersCollectionIterator> iterator;
  HRESULT result = headers->GetIterator(iterator.put());
  if (FAILED(result))
    return fail("cannot read the request's headers: " + hresult_text(result));
  BOOL has_current = FALSE;
  while (SUCCEEDED(iterator->get_HasCurrentHeader(&has_current)) && has_current) {
    LPWSTR name = nullptr;
    LPWSTR value = nullptr;
    result = iterator->GetCurrentHeader(&name, &value);
    std::string name_text = take_co_text(name);
    std::string value_text = take_co_text(value);
    if (FAILED(result))
      return fail("cannot read the request's headers: " + hresult_text(result));
    out.append(std::move(name_text), std::move(value_text));
    BOOL has_next = FALSE;
    if (FAILED(iterator->MoveNext(&has_next)) || !has_next)
      break;
  }
  return success();
}

Result<void> read_body(IStream* stream, Bytes& out) {
  std::uint8_t chunk[16384];
  while (true) {
    ULONG read = 0;
    const HRESULT result = stream->Read(chunk, sizeof chunk, &read);
    if (FAILED(result))
      return fail("cannot read the request's body: " + hresult_text(result));
    out.insert(out.end(), chunk, chunk + read);
    if (result != S_OK || read == 0)
      return success();
  }
}

}  // namespace

Result<shell::EndpointRequest> read_resource_request(ICoreWebView2WebResourceRequest* request) {
  shell::EndpointRequest endpoint;
  LPWSTR method = nullptr;
  HRESULT result = request->get_Method(&method);
  endpoint.method = take_co_text(method);
  if (FAILED(result))
    return fail("cannot read the request's method: " + hresult_text(result));
  LPWSTR uri = nullptr;
  result = request->get_Uri(&uri);
  const std::string url = take_co_text(uri);
  if (FAILED(result))
    return fail("cannot read the request's address: " + hresult_text(result));
  const auto target = protocol_target(url);
  endpoint.path = target ? target->path : "/";

  ComRef<ICoreWebView2HttpRequestHeaders> headers;
  if (SUCCEEDED(request->get_Headers(headers.put())) && headers) {
    auto read = read_headers(headers.get(), endpoint.headers);
    if (!read)
      return read.take_error();
  }
  ComRef<IStream> body;
  // No content (a GET, an OPTIONS pre-flight) leaves the stream null.
  if (SUCCEEDED(request->get_Content(body.put())) && body) {
    auto read = read_body(body.get(), endpoint.body);
    if (!read)
      return read.take_error();
  }
  return endpoint;
}

Result<ComRef<ICoreWebView2WebResourceResponse>> make_resource_response(
    ICoreWebView2Environment* environment, const shell::EndpointResponse& response) {
  if (response.body.size() > 0xFFFFFFFFu)
    return fail("the response body is too large");
  ComRef<IStream> stream = ComRef<IStream>::adopt(SHCreateMemStream(
      response.body.empty() ? nullptr : reinterpret_cast<const BYTE*>(response.body.data()),
      static_cast<UINT>(response.body.size())));
  if (!stream)
    return fail("cannot make the response's body stream");
  const std::wstring reason = to_wide(reason_phrase(response.status));
  const std::wstring headers = to_wide(response_header_block(response.headers));
  ComRef<ICoreWebView2WebResourceResponse> answer;
  const HRESULT result = environment->CreateWebResourceResponse(
      stream.get(), response.status, reason.c_str(), headers.c_str(), answer.put());
  if (FAILED(result))
    return fail("cannot make the response: " + hresult_text(result));
  return answer;
}

}  // namespace tarnwick::win32
