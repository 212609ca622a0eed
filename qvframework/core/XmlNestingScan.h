#pragma once

#include <cstddef>
#include <cstdint>

// How deep a text nests its elements, worked out before TinyXML parses it: TinyXML recurses
// once per open element and walks up to the root for every node it adds, so a hostile text
// nested thousands deep would exhaust the stack or take minutes.
//
// The scan reads the text as TinyXML does (start, end and empty tags with quoted or bare
// attribute values, comments, CDATA, declarations, other "<!" and "<?" nodes). Where TinyXML's
// reading could differ from it (a multi-byte UTF-8 lead byte without its continuation bytes, the
// byte-order mark sequences that TinyXML treats as white space inside tags, text outside the
// root, an end tag that does not match), the scan gives up: understood is false.
struct XmlNestingScan {
  bool understood = false;
  int32_t maxDepth = 0;  // most elements open at once, when understood
};

XmlNestingScan scanXmlNesting(const char* text);

// '<' followed by a byte that TinyXML takes for the start of an element name: a bound on the
// number of elements it can build from the text, and so on their nesting.
std::size_t countXmlElementStarts(const char* text);
