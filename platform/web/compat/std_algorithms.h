/*
 * Range forms of a few standard algorithms, each of which takes the range's begin and end and
 * hands them to the iterator version or to a plain loop. The condition on the library's version
 * keeps them from clashing with the real ones. They are simpler than the standard's: no concepts
 * constrain them, and those that write return a bare output iterator or nothing.
 */
#pragma once
// The web build's C++ library (emscripten 3.1.6's libc++ 13) predates the
// range algorithms and std::bit_cast of C++20; this stands in for the ones
// the code uses, in their range forms, until emscripten's library has them.
// The web build includes it before every C++ file.

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000

namespace std {

// To and From must have the same size and be trivially copyable, or the builtin does not compile.
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

namespace ranges {

// Gives the end iterator when nothing matches. The iterator points into the caller's range, so the
// range must outlive it.
template <class Range, class T, class Projection = identity>
constexpr auto find(Range&& range, const T& value, Projection projection = {}) {
  auto at = std::begin(range);
  for (; at != std::end(range); ++at) {
    if (std::invoke(projection, *at) == value) break;
  }
  return at;
}

// The predicate sees the projected value, but the iterator returned is that of the element itself.
template <class Range, class Predicate, class Projection = identity>
constexpr auto find_if(Range&& range, Predicate predicate, Projection projection = {}) {
  auto at = std::begin(range);
  for (; at != std::end(range); ++at) {
    if (std::invoke(predicate, std::invoke(projection, *at))) break;
  }
  return at;
}

// False for an empty range, as find_if then gives the end at once.
template <class Range, class Predicate, class Projection = identity>
constexpr bool any_of(Range&& range, Predicate predicate, Projection projection = {}) {
  return ranges::find_if(range, std::move(predicate), std::move(projection)) != std::end(range);
}

// True when no element fails the predicate, so an empty range gives true.
template <class Range, class Predicate, class Projection = identity>
constexpr bool all_of(Range&& range, Predicate predicate, Projection projection = {}) {
  return !ranges::any_of(
      range, [&](auto&& v) { return !std::invoke(predicate, std::forward<decltype(v)>(v)); },
      std::move(projection));
}

template <class Range, class Output>
constexpr Output copy(Range&& range, Output out) {
  return std::copy(std::begin(range), std::end(range), out);
}

template <class Range, class Output, class Operation>
constexpr Output transform(Range&& range, Output out, Operation operation) {
  return std::transform(std::begin(range), std::end(range), out, std::move(operation));
}

template <class Range, class T>
constexpr void fill(Range&& range, const T& value) {
  std::fill(std::begin(range), std::end(range), value);
}

template <class Range, class T>
constexpr void replace(Range&& range, const T& old, const T& value) {
  std::replace(std::begin(range), std::end(range), old, value);
}

// Passing both ends makes ranges of different lengths unequal instead of reading past the shorter
// one.
template <class First, class Second>
constexpr bool equal(First&& first, Second&& second) {
  return std::equal(std::begin(first), std::end(first), std::begin(second), std::end(second));
}

// Equal elements may change places, as std::sort is not stable. The comparison must be a strict
// ordering of the projected values.
template <class Range, class Compare = std::less<>, class Projection = identity>
constexpr void sort(Range&& range, Compare compare = {}, Projection projection = {}) {
  std::sort(std::begin(range), std::end(range), [&](const auto& a, const auto& b) {
    return std::invoke(compare, std::invoke(projection, a), std::invoke(projection, b));
  });
}

}  // namespace ranges
}  // namespace std

#endif
