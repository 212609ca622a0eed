#pragma once

#include <string>
#include <vector>

// A road's expected trace: lines that must appear in the run's trace in their order, with any
// other lines between them. An expected line matches a trace line that begins with it.
namespace TraceList {

// The expected lines of a list file's lines: blank lines and lines starting with '#' are left out.
std::vector<std::string> parse(const std::vector<std::string>& fileLines);

// Empty when every expected line was found in order; else names the first one missing and the
// last one found before it.
std::string firstMissing(const std::vector<std::string>& trace, const std::vector<std::string>& expected);

}  // namespace TraceList
