#include "tools/bundle/ElementFiles.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/io/tokenizer.h>
#include <google/protobuf/text_format.h>

#include <fstream>
#include <sstream>

namespace Bundle {
namespace {

constexpr char kRootMessage[] = "ElementSerialization.BaseElement";

class TextErrors : public google::protobuf::io::ErrorCollector {
 public:
  explicit TextErrors(std::string source) : source_(std::move(source)) {}
  void AddError(int line, int column, const std::string& message) override {
    text += source_ + ":" + std::to_string(line + 1) + ":" + std::to_string(column + 1) + ": " + message + "\n";
  }
  std::string text;

 private:
  std::string source_;
};

}  // namespace

struct ElementCompiler::State {
  google::protobuf::DescriptorPool pool;
  google::protobuf::DynamicMessageFactory factory{&pool};
  const google::protobuf::Descriptor* root = nullptr;
};

ElementCompiler::ElementCompiler() : state_(std::make_unique<State>()) {}
ElementCompiler::~ElementCompiler() = default;

bool ElementCompiler::loadSchema(const std::string& descriptorSetPath, std::string* error) {
  std::ifstream in(descriptorSetPath, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  google::protobuf::FileDescriptorSet files;
  if (!in || !files.ParseFromString(bytes.str())) {
    *error = "cannot read the element-file schema " + descriptorSetPath;
    return false;
  }
  for (const google::protobuf::FileDescriptorProto& file : files.file()) {
    if (!state_->pool.BuildFile(file)) {
      *error = descriptorSetPath + ": the schema " + file.name() + " does not build";
      return false;
    }
  }
  state_->root = state_->pool.FindMessageTypeByName(kRootMessage);
  if (!state_->root) {
    *error = descriptorSetPath + " has no message " + kRootMessage;
    return false;
  }
  return true;
}

bool ElementCompiler::compile(const std::string& text, const std::string& sourceName, std::string* binary,
                              std::string* error) {
  std::unique_ptr<google::protobuf::Message> message(state_->factory.GetPrototype(state_->root)->New());
  TextErrors errors(sourceName);
  google::protobuf::TextFormat::Parser parser;
  parser.RecordErrorsTo(&errors);
  if (!parser.ParseFromString(text, message.get())) {
    *error = errors.text.empty() ? sourceName + ": not a valid element tree" : errors.text;
    return false;
  }
  return message->SerializeToString(binary);
}

}  // namespace Bundle
