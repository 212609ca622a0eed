#pragma once

#include <memory>
#include <string>

// Element files: authored as protocol-buffer text (assets/elements/*.txtpb, one BaseElement
// tree each) and written in the binary form the element reader parses, with the engine's own
// schema (qvframework/visual/ElementFile.proto) read at run time from its descriptor set.
namespace Bundle {

class ElementCompiler {
 public:
  ElementCompiler();
  ~ElementCompiler();

  // Reads the schema (a descriptor set, as protoc --descriptor_set_out writes it); false with a
  // message when it cannot be read or lacks the element message.
  bool loadSchema(const std::string& descriptorSetPath, std::string* error);
  // The binary message of one tree; false with messages naming sourceName and the line.
  bool compile(const std::string& text, const std::string& sourceName, std::string* binary, std::string* error);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace Bundle
