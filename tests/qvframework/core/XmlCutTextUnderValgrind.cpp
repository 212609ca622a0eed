// Run under valgrind by CTest: the system's XML parser is not instrumented by the sanitizer
// builds, so only valgrind sees it read past the text it is given. Each text ends (or holds a
// zero byte) inside a multi-byte character, as the fuzzer's damaged strings tables did; each
// must be refused without a read outside the buffer.
#include <cstdio>
#include <string>

#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/XmlDom.h"

int main() {
  // TinyXML steps over whole characters only in UTF-8 mode: a declaration or a byte order mark
  // puts it there.
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const std::string cases[] = {
      declaration + "<strings><s id=\"1\">caf\xC3",
      declaration + "<strings><s id=\"1\">\xF0\x9F\x98",
      declaration + std::string("<strings><s id=\"1\">\xE2\x82\0</s></strings>", 36),
      declaration + "<strings><s id=\"1\"><name\xE2",
      "\xEF\xBB\xBF<strings><s id=\"1\">caf\xC3",
  };
  int failures = 0;
  for (const std::string& text : cases) {
    XMLDocument* document = XMLDocument::create();
    if (document->parseBytes(text.data(), text.size())) {
      std::fprintf(stderr, "accepted a text cut inside a character: %s\n", text.c_str());
      ++failures;
    }
  }
  QvAutoreleasePool::drainAndRelease();
  return failures == 0 ? 0 : 1;
}
