#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class QvString;

// Fills "%1".."%N" placeholders: every occurrence of %n (1 <= n <= number of arguments) is
// replaced by argument n's text; other '%' sequences stay, inserted text is not scanned again.
std::string substituteNumberedPlaceholders(const std::string& templ, const std::vector<std::string>& arguments);

namespace numbered_detail {
std::string textOf(const QvString* string);
std::string textOf(const char32_t* units);
std::string textOfReal(double value);  // general notation, 6 significant digits, POSIX locale

template <class T>
std::string argumentText(const T& value) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, bool>) {
    return value ? "1" : "0";
  } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
    return std::to_string(static_cast<long long>(value));
  } else if constexpr (std::is_integral_v<D>) {
    return std::to_string(static_cast<unsigned long long>(value));
  } else if constexpr (std::is_floating_point_v<D>) {
    return textOfReal(static_cast<double>(value));
  } else if constexpr (std::is_convertible_v<D, const QvString*>) {
    return textOf(static_cast<const QvString*>(value));
  } else if constexpr (std::is_convertible_v<D, const char32_t*>) {
    return textOf(static_cast<const char32_t*>(value));
  } else if constexpr (std::is_convertible_v<D, const char*>) {
    const char* text = value;
    return text ? std::string(text) : std::string();
  } else {
    static_assert(std::is_same_v<D, std::string>, "unsupported argument of formatNumbered");
    return value;
  }
}
}  // namespace numbered_detail

// formatNumbered("%1_%2", "ENERGY", 3) == "ENERGY_3". QvString templates and results: QvString::format.
template <class... Args>
std::string formatNumbered(const std::string& templ, const Args&... arguments) {
  return substituteNumberedPlaceholders(templ, {numbered_detail::argumentText(arguments)...});
}
