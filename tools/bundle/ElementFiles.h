#pragma once

#include <string>

// Element files: authored as XML (assets/elements/<name>.xml, one element tree each, in the
// vocabulary of the engine's element descriptions) and written in the binary form the element
// reader parses. The form is described in assets/README.md.
namespace Bundle {

// The binary message of one tree; false with a message "sourceName:LINE: ..." for anything the
// element file cannot hold or that does not read as intended (unknown tags and attributes,
// malformed numbers, actions aimed at other elements, repeated timeline slots).
bool compileElementSource(const std::string& text, const std::string& sourceName, std::string* binary,
                          std::string* error);

}  // namespace Bundle
