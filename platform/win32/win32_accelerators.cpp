#include "platform/win32/win32_accelerators.h"

#include <algorithm>
#include <utility>

#include "platform/win32/accelerator_keys.h"
#include "platform/win32/support/error_text.h"

namespace tarnwick::win32 {
namespace {

static_assert(kVkBackspace == VK_BACK && kVkTab == VK_TAB && kVkEnter == VK_RETURN);
static_assert(kVkEscape == VK_ESCAPE && kVkSpace == VK_SPACE && kVkPageUp == VK_PRIOR);
static_assert(kVkPageDown == VK_NEXT && kVkEnd == VK_END && kVkHome == VK_HOME);
static_assert(kVkLeft == VK_LEFT && kVkUp == VK_UP && kVkRight == VK_RIGHT && kVkDown == VK_DOWN);
static_assert(kVkInsert == VK_INSERT && kVkDelete == VK_DELETE && kVkF1 == VK_F1);
static_assert(kVkF1 + 23 == VK_F24 && kVkOemSemicolon == VK_OEM_1 && kVkOemPlus == VK_OEM_PLUS);
static_assert(kVkOemComma == VK_OEM_COMMA && kVkOemMinus == VK_OEM_MINUS);
static_assert(kVkOemPeriod == VK_OEM_PERIOD && kVkOemSlash == VK_OEM_2);
static_assert(kVkOemBacktick == VK_OEM_3 && kVkOemOpenBracket == VK_OEM_4);
static_assert(kVkOemBackslash == VK_OEM_5 && kVkOemCloseBracket == VK_OEM_6);
static_assert(kVkOemQuote == VK_OEM_7);

// The window property that holds a window's bound table.
constexpr wchar_t kTableProperty[] = L"TarnwickAccelerators";

// Walks the items in NativeMenu's order, giving each item that reports a choice its command.
void collect(const std::vector<shell::MenuItemAttributes>& items, bool reachable, UINT& next,
             std::vector<ACCEL>& entries) {
  using Kind = shell::MenuItemAttributes::Kind;
  for (const auto& item : items) {
    switch (item.kind) {
      case Kind::kSeparator:
        break;
      case Kind::kSubmenu:
        collect(item.children, reachable && item.enabled, next, entries);
        break;
      case Kind::kItem:
      case Kind::kCheck: {
        const UINT command = next++;
        if (!reachable || !item.enabled || !item.accelerator)
          break;
        const auto key = accelerator_key(*item.accelerator);
        if (!key)
          break;  // shown in the label only
        ACCEL entry{};
        entry.fVirt = static_cast<BYTE>(FVIRTKEY | (key->ctrl ? FCONTROL : 0) |
                                        (key->alt ? FALT : 0) | (key->shift ? FSHIFT : 0));
        entry.key = key->virtual_key;
        entry.cmd = static_cast<WORD>(command);
        const bool taken = std::any_of(entries.begin(), entries.end(), [&](const ACCEL& other) {
          return other.key == entry.key && other.fVirt == entry.fVirt;
        });
        if (!taken && command <= 0xFFFF)
          entries.push_back(entry);
        break;
      }
    }
  }
}

}  // namespace

AcceleratorTable::~AcceleratorTable() {
  if (m_table != nullptr)
    DestroyAcceleratorTable(m_table);
}

AcceleratorTable::AcceleratorTable(AcceleratorTable&& other) noexcept
    : m_table(std::exchange(other.m_table, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

AcceleratorTable& AcceleratorTable::operator=(AcceleratorTable&& other) noexcept {
  if (this != &other) {
    if (m_table != nullptr)
      DestroyAcceleratorTable(m_table);
    m_table = std::exchange(other.m_table, nullptr);
    m_size = std::exchange(other.m_size, 0);
  }
  return *this;
}

Result<AcceleratorTable> AcceleratorTable::build(
    const std::vector<shell::MenuItemAttributes>& items, UINT first_command) {
  std::vector<ACCEL> entries;
  UINT next = first_command;
  collect(items, true, next, entries);
  AcceleratorTable table;
  if (entries.empty())
    return table;
  table.m_table = CreateAcceleratorTableW(entries.data(), static_cast<int>(entries.size()));
  if (table.m_table == nullptr)
    return fail("cannot create the menu's keyboard shortcuts: " + last_error_text());
  table.m_size = entries.size();
  return table;
}

void AcceleratorTable::bind(HWND window) const {
  if (m_table == nullptr) {
    unbind(window);
    return;
  }
  SetPropW(window, kTableProperty, reinterpret_cast<HANDLE>(m_table));
}

void AcceleratorTable::unbind(HWND window) {
  RemovePropW(window, kTableProperty);
}

bool translate_accelerator(MSG& message) {
  if (message.hwnd == nullptr)
    return false;
  switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
      break;
    default:
      return false;
  }
  HWND root = GetAncestor(message.hwnd, GA_ROOT);
  if (root == nullptr)
    return false;
  auto table = reinterpret_cast<HACCEL>(GetPropW(root, kTableProperty));
  if (table == nullptr)
    return false;
  return TranslateAcceleratorW(root, table, &message) != 0;
}

}  // namespace tarnwick::win32
