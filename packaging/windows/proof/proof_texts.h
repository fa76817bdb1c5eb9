// What the proof kit says in its own words, shared by its checker (tarnwick-proof.exe) and its
// tests. No Windows header.
#pragma once

#include <string_view>

namespace tarnwick::proof {

// The one line the kit prints, and ends with, where the WebView2 runtime is missing.
inline constexpr std::string_view kMissingRuntimeLine =
    "The WebView2 runtime is not installed on this machine: install it from "
    "https://developer.microsoft.com/en-us/microsoft-edge/webview2/ and run prove.ps1 again.";
// Starts the line printed when WebView2Loader.dll cannot be loaded from the kit's folder.
inline constexpr std::string_view kMissingLoaderPrefix = "The kit is incomplete: ";

}  // namespace tarnwick::proof
