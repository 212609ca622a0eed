/*
 * Fills %1, %2 and so on in a template with text arguments, in one pass from left to right, and
 * turns strings and numbers into such arguments. "%2 of %1" with "10" and "3" gives "3 of 10".
 */
#include "qvframework/core/NumberedFormat.h"

#include <locale>
#include <sstream>

#include "qvframework/core/QvString.h"
#include "qvframework/core/TextEncoding.h"

std::string substituteNumberedPlaceholders(const std::string& templ, const std::vector<std::string>& arguments) {
  std::string text = templ;
  const std::size_t argumentCount = arguments.size();
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == '%') {
      std::size_t end = pos + 1;
      std::size_t n = 0;
      bool tooLarge = false;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        n = n * 10 + static_cast<std::size_t>(text[end] - '0');
        if (n > argumentCount) tooLarge = true;  // also guards against overflow of long runs
        ++end;
      }
      if (end > pos + 1) {
        // %0 and numbers above the argument count stay in the text as written; with two arguments
        // "%12" is not read as %1 followed by a 2.
        if (n < 1 || tooLarge) {
          pos = end;
          continue;
        }
        const std::string& argument = arguments[n - 1];
        text.replace(pos, end - pos, argument);
        // Skips the inserted text, so a "%1" inside an argument is not expanded.
        pos += argument.size();
        continue;
      }
    }
    ++pos;
  }
  return text;
}

namespace numbered_detail {

std::string textOf(const QvString* string) {
  if (!string) return std::string();
  std::string utf8 = string->toStdString();
  // Cuts at the first NUL; without one, find gives npos and the whole text is kept.
  return utf8.substr(0, utf8.find('\0'));
}

std::string textOf(const char32_t* units) {
  if (!units) return std::string();
  return utf32ToUtf8(std::u32string(units));
}

std::string textOfReal(double value) {
  std::ostringstream stream;
  // Keeps the decimal point a dot whatever the global locale; the stream's default precision of
  // six digits turns 1234567 into 1.23457e+06.
  stream.imbue(std::locale::classic());
  stream << value;
  return stream.str();
}

}  // namespace numbered_detail
