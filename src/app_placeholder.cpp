// Keeps the application library non-empty while its units are being written.
namespace tarnwick::app {
int placeholder_unit() { return 0; }
}  // namespace tarnwick::app
