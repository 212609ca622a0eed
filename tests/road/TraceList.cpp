/*
 * Filters a list file down to its expected lines, then checks them against a trace in one forward
 * pass, never going back to an earlier trace line.
 */
#include "tests/road/TraceList.h"

namespace TraceList {

std::vector<std::string> parse(const std::vector<std::string>& fileLines) {
  std::vector<std::string> expected;
  for (const std::string& line : fileLines) {
    if (!line.empty() && line[0] != '#') expected.push_back(line);
  }
  return expected;
}

std::string firstMissing(const std::vector<std::string>& trace, const std::vector<std::string>& expected) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    while (at < trace.size() && trace[at].rfind(expected[i], 0) != 0) ++at;
    if (at == trace.size()) {
      return "missing \"" + expected[i] + "\" (expected line " + std::to_string(i + 1) + ")" +
             (i > 0 ? ", after \"" + expected[i - 1] + "\"" : std::string());
    }
    // Steps past the matched line, so a line expected twice needs two trace lines.
    ++at;
  }
  return "";
}

}  // namespace TraceList
