#pragma once

#include <string>
#include <vector>

#include "game/level/scene/GameScene.h"
#include "tests/support/TestSupport.h"

class XMLDocument;

// A real scene loading level text through the level loader, with its trace lines kept, for the
// creatures that find each other after loading.
class CreatureTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the nodes as the "Objects" layer of a level.
  void load(const std::string& objects);
  // The scene's fixed frames.
  void frames(int count);
  bool traced(const std::string& part) const;
  // The first child of the scene of that type, or null.
  template <class T>
  T* first() const {
    for (int32_t i = 0; i < scene->childrenCount(); ++i) {
      if (T* found = dynamic_cast<T*>(scene->getChild(i))) return found;
    }
    return nullptr;
  }

  GameScene* scene = nullptr;
  XMLDocument* document = nullptr;
  std::vector<std::string> traces;
};
