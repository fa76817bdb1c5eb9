// Every name that the service's pages are written against, defined once. docs/page-api.md
// lists them for page authors; change both together.
#pragma once

#include <string_view>

#include "shell/web_exchange.h"

namespace tarnwick::page_api {

// Globals and members.
inline constexpr std::string_view kBridgeObject = "__TARNWICK_BRIDGE__";
inline constexpr std::string_view kPlatformMarker = "isTarnwickDesktop";
inline constexpr std::string_view kPatternProperty = "pattern";
inline constexpr std::string_view kEventServiceObject = "__TARNWICK_EVENTS__";
inline constexpr std::string_view kDragRegionAttribute = "data-tarnwick-drag-region";
inline constexpr std::string_view kListenersObject = "__internal_unstable_listeners_object_id__";
inline constexpr std::string_view kListenersFunction =
    "__internal_unstable_listeners_function_id__";

// Headers of the command endpoint.
inline constexpr std::string_view kCallbackIdHeader = "Tarnwick-Callback-Id";
inline constexpr std::string_view kErrorIdHeader = "Tarnwick-Error-Id";
inline constexpr std::string_view kInvokeKeyHeader = "Tarnwick-Key";
inline constexpr std::string_view kResponseStatusHeader = "Tarnwick-Status";
inline constexpr std::string_view kChannelDataIdHeader = "Tarnwick-Data-Id";

// The script message handler that answers each message (window.webkit.messageHandlers.<name>),
// on backends that offer it; the seam names it, as backends register it.
inline constexpr std::string_view kReplyMessageHandler = shell::kReplyMessageHandler;

// The headers that carry an image's size when image|new gets its pixels as the raw body.
inline constexpr std::string_view kImageWidthHeader = "Tarnwick-Image-Width";
inline constexpr std::string_view kImageHeightHeader = "Tarnwick-Image-Height";

// Posted call messages and serialisation.
inline constexpr std::string_view kInvokeKeyField = "invokeKey";
inline constexpr std::string_view kSerializeHookKey = "__toBridge__";

// Channels.
inline constexpr std::string_view kChannelService = "__channel__";
inline constexpr std::string_view kChannelFetchCommand = "fetch";
inline constexpr std::string_view kChannelFetchFullName = "plugin:__channel__|fetch";
inline constexpr std::string_view kChannelReferencePrefix = "__CHANNEL__:";

// The custom protocol of the command endpoint and the app's own protocol origin host.
inline constexpr std::string_view kIpcProtocol = "ipc";
inline constexpr std::string_view kAppProtocolHost = "tarnwick.localhost";

// Events.
inline constexpr std::string_view kEventPrefix = "tarnwick:";
inline constexpr std::string_view kEventResize = "tarnwick:resize";
inline constexpr std::string_view kEventMove = "tarnwick:move";
inline constexpr std::string_view kEventCloseRequested = "tarnwick:close-requested";
inline constexpr std::string_view kEventDestroyed = "tarnwick:destroyed";
inline constexpr std::string_view kEventFocus = "tarnwick:focus";
inline constexpr std::string_view kEventBlur = "tarnwick:blur";
inline constexpr std::string_view kEventScaleChange = "tarnwick:scale-change";
inline constexpr std::string_view kEventDragEnter = "tarnwick:drag-enter";
inline constexpr std::string_view kEventDragOver = "tarnwick:drag-over";
inline constexpr std::string_view kEventDragDrop = "tarnwick:drag-drop";
inline constexpr std::string_view kEventDragLeave = "tarnwick:drag-leave";
inline constexpr std::string_view kEventThemeChanged = "tarnwick:theme-changed";
inline constexpr std::string_view kEventWindowCreated = "tarnwick:window-created";
inline constexpr std::string_view kEventWebviewCreated = "tarnwick:webview-created";

}  // namespace tarnwick::page_api
