/*
 * Turns a configuration tree into three reward tables that chests draw from when opened. The
 * shared instance starts with the built-in text, and a later configuration overwrites the tables
 * it contains.
 */
#include "game/map/ChestConfig.h"

#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

namespace {

constexpr char kBuiltInConfig[] = R"(<response><parameters type="default"><chest_config>
  <small>
    <balloons min="3" max="3" probab="35"/>
    <bomb min="3" max="3" probab="35"/>
    <teleport min="1" max="1" probab="20"/>
    <hint min="1" max="1" probab="10"/>
  </small>
  <medium>
    <balloons min="5" max="5" probab="30"/>
    <bomb min="5" max="5" probab="30"/>
    <teleport min="3" max="3" probab="15"/>
    <hint min="1" max="1" probab="10"/>
    <inapp name="hat2" probab="5"/>
    <inapp name="candyskin2" probab="5"/>
    <inapp name="fingertrace2" probab="5"/>
  </medium>
  <large>
    <balloons min="7" max="7" probab="30"/>
    <bomb min="7" max="7" probab="30"/>
    <hint min="2" max="2" probab="9"/>
    <teleport min="4" max="4" probab="25"/>
    <inapp name="hat3" probab="2"/>
    <inapp name="candyskin3" probab="2"/>
    <inapp name="fingertrace3" probab="2"/>
    <inapp name="hat5" probab="2"/>
    <inapp name="candyskin5" probab="2"/>
    <inapp name="fingertrace5" probab="2"/>
  </large>
</chest_config></parameters></response>)";

// Indexed by Size, so the order must match the enum; kBig reads the element called "large".
constexpr const char32_t* kTableNames[] = {U"small", U"medium", U"large"};

}  // namespace

ChestConfig& ChestConfig::instance() {
  // Parsing null here fills the tables before any caller sees them, which gives a later partial
  // configuration something to fall back on.
  static ChestConfig config = [] {
    ChestConfig made;
    made.parse(nullptr);
    return made;
  }();
  return config;
}

void ChestConfig::parse(XMLNode* root) {
  XMLNode* section = nullptr;
  if (root) section = QvString::equal(root->name, U"chest_config"_qs) ? root : root->findChild(U"chest_config"_qs, true);
  // Declared outside the block because section points into this document until the loop is done.
  QvRef<XMLDocument> builtIn;
  if (!section) {
    builtIn = XMLDocument::create();
    // The size leaves out the literal's closing zero byte.
    builtIn->parseBytes(kBuiltInConfig, sizeof kBuiltInConfig - 1);
    section = builtIn->root->findChild(U"chest_config"_qs, true);
  }
  for (int32_t size = kSmall; size <= kBig; ++size) {
    if (XMLNode* table = section->findChild(QvString::createWithUtf32(kTableNames[size], -1), false)) {
      tables_[size] = Rewards::readTable(table);
    }
  }
}

const std::vector<Rewards::Item>& ChestConfig::table(int32_t size) const {
  // A size outside 0 to 2 gets the small table: 3 or -1 reads entry 0 instead of running past the
  // array.
  return tables_[size >= kSmall && size <= kBig ? size : kSmall];
}
