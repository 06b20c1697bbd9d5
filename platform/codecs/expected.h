#pragma once

#include <utility>
#include <variant>

namespace platform {

// A decoded value or the reason decoding failed; the subset of C++23's
// std::expected the codecs need (g++ 12 has no <expected>).
template <typename Value, typename Error>
class Expected {
 public:
  Expected(Value value) : state_(std::move(value)) {}
  Expected(Error error) : state_(error) {}

  bool hasValue() const { return state_.index() == 0; }
  explicit operator bool() const { return hasValue(); }

  // Calling these on the other alternative throws std::bad_variant_access.
  const Value& value() const& { return std::get<0>(state_); }
  Value& value() & { return std::get<0>(state_); }
  Value&& value() && { return std::get<0>(std::move(state_)); }
  Error error() const { return std::get<1>(state_); }

  const Value& operator*() const& { return value(); }
  Value& operator*() & { return value(); }
  const Value* operator->() const { return &value(); }
  Value* operator->() { return &value(); }

 private:
  std::variant<Value, Error> state_;
};

}  // namespace platform
