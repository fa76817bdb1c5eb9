// The notification-area icon under Wine, on a virtual X screen: the test plays Explorer's part
// (the icon's messages sent to the tray's window) and the user's at the menu (menu_user.h).
#include "platform/win32/win32_tray.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <shellapi.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/png_decoder.h"
#include "config/default_icon.h"
#include "platform/win32/icon_images.h"
#include "unit/platform/win32/menu_user.h"

namespace tarnwick::win32 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::MenuUser;

// The callback message the tray registers its icons with.
constexpr UINT kTrayMessage = WM_APP + 20;

class RecordingTrayDelegate : public shell::TrayDelegate {
 public:
  void on_tray_event(const shell::TrayEvent& event) override {
    std::string text = event.kind == shell::TrayEvent::Kind::kClick ? "click" : "other";
    text += event.button == shell::MouseButton::kLeft ? " left" : " right";
    text += event.state == shell::ButtonState::kDown ? " down" : " up";
    text += " " + std::to_string(static_cast<int>(event.position.x)) + "," +
            std::to_string(static_cast<int>(event.position.y));
    events.push_back(text);
  }
  void on_menu_item(std::string_view item_id) override { items.emplace_back(item_id); }

  std::vector<std::string> events;
  std::vector<std::string> items;
};

std::vector<shell::MenuItemAttributes> menu_of(std::initializer_list<const char*> ids) {
  std::vector<shell::MenuItemAttributes> menu;
  for (const char* id : ids)
    menu.push_back(shell::MenuItemAttributes::plain(id, std::string("item ") + id));
  return menu;
}

shell::TrayAttributes tray_attributes() {
  shell::TrayAttributes attributes;
  attributes.id = "main";
  attributes.icon = shell::RgbaImage{std::vector<std::uint8_t>(32 * 32 * 4, 0xFF), 32, 32};
  attributes.tooltip = "Tarnwick";
  attributes.menu = menu_of({"a", "b", "c"});
  return attributes;
}

// What Explorer sends for a version-4 icon: the message in lParam's low word, the anchor point
// in wParam. Sent, so that a menu it opens has closed when this returns.
void notify_icon(HWND tray_window, UINT message, POINT anchor = {0, 0}) {
  SendMessageW(tray_window, kTrayMessage, MAKEWPARAM(anchor.x, anchor.y), MAKELPARAM(message, 1));
}

// The page changes the tray's menu while the old one is shown: the user's choice is the shown
// menu's item, reported while the tray still has it (numbers restart in every menu).
TEST(Win32Tray, AChoiceIsTheShownMenusItemWhenTheMenuChangesWhileOpen) {
  struct Case {
    int choose;
    std::vector<const char*> reported;
  };
  const Case cases[] = {{1, {"a"}}, {3, {"c"}}, {2, {}}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.choose);
    RecordingTrayDelegate delegate;
    auto tray = Win32Tray::create(tray_attributes(), delegate);
    ASSERT_TRUE(tray) << tray.error();
    MenuUser user;
    user.choose = test.choose;
    user.while_open = [&](HWND) { ASSERT_TRUE((*tray)->set_menu(menu_of({"c", "a"})).ok()); };
    testing::expect_menu(user);
    notify_icon((*tray)->window(), WM_LBUTTONUP);
    EXPECT_TRUE(user.saw_menu);
    std::vector<std::string> expected(test.reported.begin(), test.reported.end());
    EXPECT_EQ(delegate.items, expected);
  }
}

TEST(Win32Tray, ATrayRemovedWhileItsMenuIsOpenReportsNothing) {
  RecordingTrayDelegate delegate;
  auto tray = Win32Tray::create(tray_attributes(), delegate);
  ASSERT_TRUE(tray) << tray.error();
  HWND window = (*tray)->window();
  MenuUser user;
  user.choose = 1;
  user.while_open = [&](HWND) { tray->reset(); };
  testing::expect_menu(user);
  notify_icon(window, WM_RBUTTONUP);
  EXPECT_TRUE(user.saw_menu);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_THAT(delegate.items, IsEmpty());
}

// Enter or Space on the icon, and Shift+F10 or the menu key: a click, and the menu at the
// icon's anchor point (the pointer may be anywhere).
TEST(Win32Tray, TheKeyboardOpensTheMenuAtTheAnchorPoint) {
  struct Case {
    UINT message;
    const char* press;
    const char* release;
  };
  const Case cases[] = {{NIN_KEYSELECT, "click left down 300,400", "click left up 300,400"},
                        {WM_CONTEXTMENU, "click right down 300,400", "click right up 300,400"}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.message);
    RecordingTrayDelegate delegate;
    auto tray = Win32Tray::create(tray_attributes(), delegate);
    ASSERT_TRUE(tray) << tray.error();
    MenuUser user;
    user.choose = 2;
    RECT menu_rect{};
    user.while_open = [&](HWND menu) { GetWindowRect(menu, &menu_rect); };
    testing::expect_menu(user);
    notify_icon((*tray)->window(), test.message, POINT{300, 400});
    ASSERT_TRUE(user.saw_menu);
    EXPECT_EQ(menu_rect.left, 300);
    EXPECT_EQ(menu_rect.bottom, 400);
    EXPECT_THAT(delegate.events, ElementsAre(test.press, test.release));
    EXPECT_THAT(delegate.items, ElementsAre("b"));
  }
}

// A right click is followed by a context-menu notification: one menu, not two.
TEST(Win32Tray, ARightClickOpensOneMenu) {
  RecordingTrayDelegate delegate;
  auto tray = Win32Tray::create(tray_attributes(), delegate);
  ASSERT_TRUE(tray) << tray.error();
  MenuUser user;
  user.choose = 0;
  testing::expect_menu(user);
  notify_icon((*tray)->window(), WM_RBUTTONDOWN);
  notify_icon((*tray)->window(), WM_RBUTTONUP);
  ASSERT_TRUE(user.saw_menu);
  MenuUser second;
  testing::expect_menu(second);
  notify_icon((*tray)->window(), WM_CONTEXTMENU, POINT{300, 400});
  EXPECT_FALSE(second.saw_menu);
  EXPECT_EQ(delegate.events.size(), 2u);
}

// The pixels of an icon, RGBA, rows top first.
shell::RgbaImage icon_pixels(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info))
    return {};
  BITMAP bitmap{};
  GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
  shell::RgbaImage image{
      {}, static_cast<std::uint32_t>(bitmap.bmWidth), static_cast<std::uint32_t>(bitmap.bmHeight)};
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(format.bmiHeader);
  format.bmiHeader.biWidth = bitmap.bmWidth;
  format.bmiHeader.biHeight = -bitmap.bmHeight;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  image.rgba.resize(static_cast<std::size_t>(bitmap.bmWidth) * bitmap.bmHeight * 4);
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(bitmap.bmHeight), image.rgba.data(),
            &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  for (std::size_t i = 0; i < image.rgba.size(); i += 4)
    std::swap(image.rgba[i], image.rgba[i + 2]);  // BGRA to RGBA
  return image;
}

// One of the artwork's PNG images, as the executable carries them.
shell::RgbaImage artwork(std::uint32_t side) {
  const std::string path = std::string(TARNWICK_ICONS_DIR) + "/" + std::to_string(side) + "x" +
                           std::to_string(side) + ".png";
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  auto decoded = decode_png(bytes, [](std::uint32_t, std::uint32_t) { return success(); });
  if (!decoded)
    return {};
  return shell::RgbaImage{decoded->rgba, decoded->width, decoded->height};
}

void scale_changes_to(HWND tray_window, UINT dpi) {
  RECT suggested{0, 0, 0, 0};
  SendMessageW(tray_window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
               reinterpret_cast<LPARAM>(&suggested));
}

// The small-icon size at the taskbar's scale (16, 20, 24 pixels at 100, 125, 150 per cent);
// the program's mark comes from the executable's image for that size, not from a larger one
// thinned out.
TEST(Win32Tray, TheIconIsDrawnForTheSmallIconSizeOfTheScaleOfTheMoment) {
  shell::TrayAttributes attributes = tray_attributes();
  attributes.icon = shell::RgbaImage{config::default_window_icon(), config::kDefaultIconSize,
                                     config::kDefaultIconSize};
  RecordingTrayDelegate delegate;
  auto tray = Win32Tray::create(attributes, delegate);
  ASSERT_TRUE(tray) << tray.error();
  HWND window = (*tray)->window();
  EXPECT_EQ(icon_pixels((*tray)->icon()), artwork(16));  // the test runs at 96 DPI
  scale_changes_to(window, 144);
  EXPECT_EQ(icon_pixels((*tray)->icon()), artwork(24));
  scale_changes_to(window, 120);
  EXPECT_EQ(icon_pixels((*tray)->icon()), scaled_square(artwork(24), 20));

  // A page's own image: scaled to the size of the moment too.
  const shell::RgbaImage page_image{std::vector<std::uint8_t>(64 * 64 * 4, 0xFF), 64, 64};
  ASSERT_TRUE((*tray)->set_icon(page_image));
  EXPECT_EQ(icon_pixels((*tray)->icon()), scaled_square(page_image, 20));
  scale_changes_to(window, 96);
  EXPECT_EQ(icon_pixels((*tray)->icon()), scaled_square(page_image, 16));
}

}  // namespace
}  // namespace tarnwick::win32
