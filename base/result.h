// Result<T>: a value or an error text. Failures travel as values across module boundaries;
// no exception leaves a module. Any thread may use it; it holds no shared state.
#pragma once

#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace tarnwick {

// The failure half of a Result: one human-readable text.
struct Error {
  std::string message;
};

// Makes an Error from a text; reads well at a return site: `return fail("no such window");`.
inline Error fail(std::string message) {
  return Error{std::move(message)};
}

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value)
      : m_state(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return m_state.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(m_state);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(m_state);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(m_state));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // The error text; empty when the result holds a value.
  const std::string& error() const {
    static const std::string kNone;
    return ok() ? kNone : std::get<1>(m_state).message;
  }
  // Moves the error out, for forwarding: `if (!r) return r.take_error();`.
  Error take_error() { return std::get<1>(std::move(m_state)); }

  template <typename U>
  T value_or(U&& fallback) const& {
    return ok() ? std::get<0>(m_state) : static_cast<T>(std::forward<U>(fallback));
  }

 private:
  std::variant<T, Error> m_state;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : m_error(std::move(error.message)), m_failed(true) {}  // NOLINT

  bool ok() const { return !m_failed; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return m_error; }
  Error take_error() { return Error{std::move(m_error)}; }

 private:
  std::string m_error;
  bool m_failed = false;
};

// The success value of a Result<void>: `return success();`.
inline Result<void> success() {
  return {};
}

}  // namespace tarnwick
