// Runs one page script in the top-level document only. WebView2 runs the scripts added at
// document creation in every frame of the page as well; an embedded frame (another site's
// content) must never receive the bridge or the invoke key. window.top cannot be redefined by a
// page, and this runs before any page script.
if (window === window.top) {
__RAW_script__
}
