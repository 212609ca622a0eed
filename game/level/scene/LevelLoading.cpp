/*
 * Turns a level's XML into a playing scene. The loader walks the nodes under each layer, finds a
 * maker for each by name, checks the values that could upset the physics and lets the maker build
 * the object. Loading the level wraps this: it clears the old level, prepares theme, layers and
 * recorder, loads the objects, and then ties together what needs every object to exist, such as
 * ropes and pins. Last, the objects join the scene in a fixed order that recordings depend on. A
 * signature hashed from the level's contents is given to the recorder.
 */
#include "game/level/scene/LevelLoading.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <queue>

#include "game/level/scene/GameSceneDecorator.h"
#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/level/model/LevelTheme.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/Balloon.h"
#include "game/level/objects/BalloonGenerator.h"
#include "game/level/objects/Booka.h"
#include "game/level/objects/Candy.h"
#include "game/level/objects/Chompel.h"
#include "game/level/objects/Fireball.h"
#include "game/level/objects/Frog.h"
#include "game/level/objects/Fruit.h"
#include "game/level/objects/GeneralPolygon.h"
#include "game/level/objects/Grab.h"
#include "game/level/objects/Gremlin.h"
#include "game/level/objects/Helicopter.h"
#include "game/level/objects/LwRecorder.h"
#include "game/level/objects/Magnet.h"
#include "game/level/objects/ObjectState.h"
#include "game/level/objects/Pin.h"
#include "game/level/objects/Pump.h"
#include "game/level/objects/Rope.h"
#include "game/level/objects/Snail.h"
#include "game/level/objects/Star.h"
#include "game/level/objects/Teleport.h"
#include "game/level/objects/Thrower.h"
#include "game/level/objects/Trigger.h"
#include "game/level/objects/Water.h"
#include "game/level/scene/FingerTraceSystem.h"
#include "game/level/scene/GameScene.h"
#include "game/effects/Curtains.h"
#include "game/level/scene/LevelSounds.h"
#include "game/level/physics/Attributes.h"
#include "game/progress/ProgressPrefs.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/AnimationsPool.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/PolygonBatchDrawer.h"

namespace {

// A node's "x" and "y", when it has them, are numbers the physics can hold.
std::string positionProblem(const QvDictionary* attributes) {
  // An absent or empty value passes, and so does text that is no number, since strtod reads it as
  // 0. Text such as "nan" or "inf" does parse and is caught by isfinite.
  for (const char32_t* key : {U"x", U"y"}) {
    const std::string text = Attributes::narrow(attributes, key);
    if (text.empty()) continue;
    const double value = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(value) || std::fabs(value) > LevelLoad::kMaxPosition) {
      return "\"" + QvString::createWithUtf32(key, -1)->toStdString() + "\" " + text + " is out of range";
    }
  }
  return {};
}

// A grab's or a balloon generator's "balloons": each one is a body and a rope.
std::string balloonsProblem(const QvDictionary* attributes) {
  const std::string text = Attributes::narrow(attributes, U"balloons");
  if (text.empty()) return {};
  const double value = std::strtod(text.c_str(), nullptr);
  // Written as a test for the good range so that NaN, which fails both comparisons, is refused
  // with the rest.
  if (value >= 0 && value <= LevelLoad::kMaxTiedBalloons) return {};
  return "\"balloons\" " + text + " is out of range (0.." + std::to_string(LevelLoad::kMaxTiedBalloons) + ")";
}

void makeGameDesign(LevelLoading& load, XMLNode*, QvDictionary* attributes) {
  GameScene& scene = load.scene;
  // Other design nodes are passed over; this is the one that carries the level's own settings.
  if (Attributes::narrow(attributes, U"id") != "level_design") return;
  MasterGameDesign::instance().setObjectDesign(attributes, U"level_design"_qs);
  const QvString* location =
      GameState::instance().isBlitzGame() ? U"blitz"_qs : Attributes::text(attributes, U"location");
  auto* theme = new LevelTheme();
  theme->initWithName(location, scene.playMode, scene.currentPack);
  // Replaces the default theme that loadLevel put in place, so objects whose nodes come earlier in
  // the file were built under the default one. The release below gives up this function's own
  // reference.
  scene.setTheme(theme);
  theme->release();
  const std::string preview = Attributes::narrow(attributes, U"characterPreview");
  // An empty name, "none" or a scene without a delegate means no preview. The delay is optional
  // and is passed on as an empty string when absent.
  if (!preview.empty() && preview != "none" && scene.delegate) {
    QvDictionary* request = QvDictionary::create();
    request->setObjectForKey(QvString::createWithString(Attributes::text(attributes, U"characterPreview")), U"name"_qs);
    const QvString* delay = Attributes::text(attributes, U"characterPreviewDelay");
    request->setObjectForKey(QvString::createWithString(delay ? delay : U""_qs), U"delay"_qs);
    scene.delegate->onCharacterPreview(request);
  }
  scene.tutorialState = 0;
}

void makeChallenge(LevelLoading&, XMLNode* node, QvDictionary*) { Challenge::levelChallenge.initWithNode(node); }

void makeFruitChallenge(LevelLoading&, XMLNode* node, QvDictionary*) { Challenge::fruitChallenge.initWithNode(node); }

// A tutorial finger over the level; a node that does not say where is refused.
template <int32_t Mode>
void makeTutorialFinger(LevelLoading& load, XMLNode* node, QvDictionary* attributes) {
  // Tests for presence rather than value, because 0 is a valid coordinate and a missing attribute
  // could not be told from it once read as a number.
  if (!Attributes::text(attributes, U"x") || !Attributes::text(attributes, U"y")) {
    load.refuse(node, "no \"x\" or \"y\"");
    return;
  }
  TutorialFinger::Placement placement;
  placement.x = Attributes::number(attributes, U"x");
  placement.y = Attributes::number(attributes, U"y");
  placement.delay = Attributes::number(attributes, U"delay");
  placement.angle = Attributes::number(attributes, U"angle");
  load.scene.addTutorialFinger(TutorialFinger::create()->initWith(&load.scene, placement, Mode));
}

void makePolygon(LevelLoading& load, XMLNode* node, QvDictionary* attributes) {
  const std::string name = LevelLoad::nodeName(node);
  QvDictionary* design = QvDictionary::create();
  const std::string materialized = "materialized";
  // The name's ending decides whether a material is used: "circle_materialized" starts from the
  // design stored under the node's "material", while plain "circle" starts empty. The size test
  // keeps the subtraction from wrapping on short names.
  if (name.size() >= materialized.size() &&
      name.compare(name.size() - materialized.size(), materialized.size(), materialized) == 0) {
    const QvDictionary* material =
        MasterGameDesign::instance().getObjectDesign(Attributes::text(attributes, U"material"));
    if (material) design->addEntriesFromDictionary(material);
  }
  // The shape is the name up to its first underscore, so "circle_materialized" gives "circle".
  // Without an underscore find returns npos and substr keeps the whole name.
  design->setObjectForKey(QvString::createWithStdString(name.substr(0, name.find('_'))), U"shapeType"_qs);
  // The node's attributes go in after the material's entries, so that what the level says about
  // this one polygon is laid over the general values.
  design->addEntriesFromDictionary(attributes);
  // The check runs on the merged design, since a value may come from the material as well as from
  // the node.
  const std::string problem = GeneralPolygon::problemWith(design);
  if (!problem.empty()) {
    load.refuse(node, problem);
    return;
  }
  auto* polygon = (new GeneralPolygon())->initWithScene(&load.scene, design);
  if (!polygon) {
    load.refuse(node, "no body could be built");
    return;
  }
  load.scene.addPolygon(polygon);
  // Registers the polygon under its id, so that whatever refers to it by id can find it later in
  // the load.
  load.enterId(attributes, polygon);
}

// An object kind's maker in the table: the kinds below the scene see only their own part of the load.
template <void (*make)(LevelLoad&, XMLNode*, QvDictionary*)>
void object(LevelLoading& load, XMLNode* node, QvDictionary* attributes) {
  make(load, node, attributes);
}

// Object kinds, in the order their names are tested; a null maker is a kind not built yet.
const std::vector<LevelLoading::NodeKind> kNodeKinds = {
    {"gameDesign", false, makeGameDesign},
    {"challenge", false, makeChallenge},
    {"fruit_challenge", false, makeFruitChallenge},
    {"chompel", false, object<Chompel::loadFromNode>},
    {"thrower", false, object<Thrower::loadFromNode>},
    {"snail", false, object<Snail::loadFromNode>},
    {"helicopter", false, object<Helicopter::loadFromNode>},
    {"frog", false, object<Frog::loadFromNode>},
    {"booka", false, object<Booka::loadFromNode>},
    {"water", false, object<Water::loadFromNode>},
    {"gremlin", false, object<Gremlin::loadFromNode>},
    {"grab", false, object<Grab::loadFromNode>},
    {"candy", false, object<Candy::loadFromNode>},
    {"star", false, object<Star::loadFromNode>},
    {"rope_instance", false, object<Rope::keepFromNode>},
    {"pump", false, object<Pump::loadFromNode>},
    {"fireball", false, object<Fireball::loadFromNode>},
    {"magnet", false, object<Magnet::loadFromNode>},
    {"balloon", false, object<Balloon::loadFromNode>},
    {"balloonGenerator", false, object<BalloonGenerator::loadFromNode>},
    {"trigger", false, object<Trigger::loadFromNode>},
    {"circle", true, makePolygon},
    {"rectangle", true, makePolygon},
    {"polygon", true, makePolygon},
    {"pin", false, object<Pin::loadFromNode>},
    {"tutorial_swipe", false, makeTutorialFinger<TutorialFinger::kSwipe>},
    {"tutorial_tap", false, makeTutorialFinger<TutorialFinger::kTap>},
};

}  // namespace

const std::vector<LevelLoading::NodeKind>& LevelLoading::nodeKinds() { return kNodeKinds; }

// The first match wins. Prefix kinds accept any ending, so "circle_materialized" finds "circle";
// the others need the exact name, which keeps "balloonGenerator" from being taken for "balloon".
// An unknown name gives null.
const LevelLoading::NodeKind* LevelLoading::kindOf(const std::string& nodeName) {
  for (const NodeKind& kind : kNodeKinds) {
    const bool matches = kind.prefix ? nodeName.rfind(kind.name, 0) == 0 : nodeName == kind.name;
    if (matches) return &kind;
  }
  return nullptr;
}

LevelLoading::LevelLoading(GameScene& scene) : LevelLoad(scene), scene(scene) {}

// Objects sit exactly two levels down, as children of the root's children; a layer without
// children is passed over.
void LevelLoading::loadObjects(XMLNode* root) {
  if (!root || !root->getChildren()) return;
  for (XMLNode* layer : *root->getChildren()) {
    if (!layer->getChildren()) continue;
    for (XMLNode* node : *layer->getChildren()) {
      // Counted before any test, so the number in a trace is the node's place among all layers'
      // nodes, ignored ones included.
      ++nodeIndex;
      const std::string name = LevelLoad::nodeName(node);
      const NodeKind* kind = kindOf(name);
      if (!kind) {
        GameScene::trace("level: node " + std::to_string(nodeIndex) + " <" + name + "> ignored");
        continue;
      }
      if (!kind->make) {
        GameScene::trace("level: node " + std::to_string(nodeIndex) + " <" + name + "> skipped (not built yet)");
        continue;
      }
      // Both checks come before the count, so a refused node does not use up a place in the object
      // limit.
      std::string problem = positionProblem(node->getAttributes());
      if (problem.empty()) problem = balloonsProblem(node->getAttributes());
      if (!problem.empty()) {
        refuse(node, problem);
        continue;
      }
      // Each node that reaches a maker counts, challenges and designs too. With a limit of 3 the
      // fourth node is refused with a message, and the fifth is dropped silently.
      if (++objectCount > kMaxObjects) {
        // Said once: the objects after it are left out too.
        if (objectCount == kMaxObjects + 1) {
          refuse(node, "more than " + std::to_string(kMaxObjects) + " objects in the level; this one and every one "
                       "after it are left out");
        }
        continue;
      }
      kind->make(*this, node, node->getAttributes());
    }
  }
  // Work that makers put off until every node has been read runs here, in the order it was queued.
  // Clearing the list keeps it from running again.
  for (const std::function<void()>& step : afterObjects) step();
  afterObjects.clear();
}

// The order of the phases matters: containers and recorder first, then objects, then the ties
// between them, and last their entry into the scene.
void GameScene::loadLevel(XMLNode* root) {
  clearLevel();
  resetWorld();
  loadProblems.clear();
  // Until a "gameDesign" node names the location, objects take the default look.
  auto* defaultTheme = new LevelTheme();
  defaultTheme->initWithId(kDefaultThemeId);
  setTheme(defaultTheme);
  defaultTheme->release();

  // The very first level opens with falling leaves instead of the hero's greeting.
  introLeaves = false;
  // Both flags are used later in the load or the play, so they are set before any object is made.
  // Only pack 0, level 0 in play mode 1 qualifies.
  if (currentPack == 0 && currentLevel == 0 && playMode == 1) {
    heroGreets = false;
    introLeaves = true;
    trace("level: the first level's intro: no greeting");
  }

  // Each layer is retained for the scene's own pointer, apart from the reference it has as a
  // child.
  curtains = qvRetain(Curtains::create());
  backLayer = qvRetain(AnimationsPool::create());
  frontLayer = qvRetain(AnimationsPool::create());
  backBatchLayer = qvRetain(AnimationsPool::create());
  addChild(backLayer);
  addChild(frontLayer);
  addChild(backBatchLayer);
  // Has to come before the recorder, which is given the signature.
  signature = qvRetain(buildLevelSignature(root));
  // The level controller gives the recorder its host (map name, auto-replay, popups) when it exists.
  // LwRecorder::create hands over its reference: retaining it again leaked every level's recorder.
  recorder = LwRecorder::create()->initWithScene(this, signature, nullptr);
  // The challenges are shared by all levels, so the last level's state is wiped before the nodes
  // fill them in; a reset after loading would lose what the level asked for.
  Challenge::starsChallenge.reset();
  Challenge::levelChallenge.reset();
  Challenge::fruitChallenge.reset();

  // Stays alive past loadObjects because the ropes made below still need what it has gathered.
  LevelLoading load(*this);
  load.loadObjects(root);
  Challenge::starsChallenge.resetToThreeStars();
  // In the game's own play the level challenge knows whether this mode's medal is already held.
  if (playMode == 1 && currentPack != -1 && currentLevel != -1) {
    Challenge::levelChallenge.setAlreadyCompleted(
        ProgressPrefs::hasMedal(currentPack, currentLevel, GameState::instance().getMode()));
  }
  // Ropes find their ends by id, so they come after every other object.
  Rope::makeLevelRopes(load);
  // Follows makeLevelRopes, since a grab can only be tied to a rope that has been made.
  Grab::tieLevelRopes(load);
  Balloon::tieLevelBalloons(*this);
  // A joint needs the bodies it connects, so the pins wait until the objects have been built.
  for (Pin* pin : pins) pin->createJoints();
  if (GameState::instance().getMode() == 1) {
    // The fruit challenge is played for fruits: a grid of them, and no stars after the first step.
    Fruit::placeGrid(*this);
    // Scheduled rather than removed on the spot: this loop is walking the list, and the stars
    // still enter the scene below.
    for (Star* star : stars) scheduleObjectRemoval(star);
    if (!stars.empty()) GameScene::trace("level: " + std::to_string(stars.size()) + " stars removed for the fruit challenge");
  }

  // A background left from before is released before the new theme's one takes its place; without
  // a theme the scene has none.
  qvClear(background);
  if (theme) background = qvRetain(theme->createBackground());
  if (background) {
    // Centred on the scene, covering it.
    background->setAnchors(BaseElement::CENTER, BaseElement::kNoParentAnchor);
    background->setPosition(width / 2, height / 2);
    // The larger ratio covers the scene without distortion: 640 x 960 over a 320 x 320 picture
    // gives 2 and 3, so 3 is used and the sides overhang. A zero dimension counts as 0 instead of
    // being divided by.
    const float cover = std::max(background->width > 0 ? width / background->width : 0.0f,
                                 background->height > 0 ? height / background->height : 0.0f);
    background->setScale(cover, cover);
  }
  // The theme's scenery comes with the background it may follow; the scene updates and draws it.
  behindEffects = qvRetain(decorator.createForegroundEffects());
  frontEffects = qvRetain(decorator.createBackgroundEffects());
  if (behindEffects) addChild(behindEffects);
  if (frontEffects) addChild(frontEffects);
  if (introLeaves) decorator.addIntroLeaves();
  // Every object exists: they join the scene in the level's fixed order, which also gives the
  // recordable ones their recorder indices after the ropes' (journals name objects by them).
  auto enter = [this](SingleBodyObject* object) {
    recorder->registerObject(object);
    addChild(object);
  };
  // Kinds added with addChild take no recorder index, and those passed to enter take the next one.
  // Moving an enter call or swapping it for addChild would shift the indices after it, and older
  // recordings would then point at the wrong objects.
  for (GeneralPolygon* polygon : staticPolygons) addChild(polygon);
  for (GeneralPolygon* polygon : dynamicPolygons) enter(polygon);
  for (Pump* pump : pumps) addChild(pump);
  for (Balloon* balloon : balloons) enter(balloon);
  for (BalloonGenerator* generator : balloonGenerators) addChild(generator);
  for (Candy* candy : candies) enter(candy);
  for (Grab* grab : grabs) addChild(grab);
  // Creatures of several classes share one list, so it is walked once per class. The argument is a
  // null pointer that serves only to carry the type: from frog, snail, frog the snail enters first
  // and the two frogs later, in list order.
  auto enterCreatures = [&](auto* ofClass) {
    for (SingleBodyObject* creature : creatures) {
      if (dynamic_cast<decltype(ofClass)>(creature)) enter(creature);
    }
  };
  enterCreatures(static_cast<Snail*>(nullptr));
  // Placed between the snails and the frogs as part of the fixed order, because it is handed the
  // recorder too.
  acting.enterLevel(*this, recorder);
  enterCreatures(static_cast<Frog*>(nullptr));
  enterCreatures(static_cast<Booka*>(nullptr));
  for (Gremlin* gremlin : gremlins) enter(gremlin);
  for (Thrower* thrower : throwers) enter(thrower);
  for (Chompel* hero : chompels) enter(hero);
  for (Helicopter* helicopter : helicopters) enter(helicopter);
  for (Star* star : stars) enter(star);
  Star::resetCatchSoundCount();
  for (Pin* pin : pins) addChild(pin);
  for (Magnet* magnet : acting.getMagnets()) addChild(magnet);
  for (Trigger* trigger : triggers) addChild(trigger);
  // A second pass over the grabs, made once the level's listed objects are all in the scene.
  for (Grab* grab : grabs) grab->spawnBalloons();
  // New gives one reference and qvRetain a second, so the release on the next line leaves the
  // scene holding exactly one.
  fingerTraces = qvRetain((new FingerTraceSystem())->initWith(this, 10));
  fingerTraces->release();
  teleport = (new Teleport())->initWithScene(this);
  addChild(teleport);
  addWater();
  // The last enter call here, so a grid of fruits does not shift the indices of the objects
  // entered above.
  for (Fruit* fruit : fruits) enter(fruit);
  addChild(LevelSounds::create(this));
  for (Grab* grab : grabs) grab->checkStaticPolygon();
}

// Hashes one layer's contents into an MD5 string, so the same level data gives the same signature
// and an edit to that layer gives a different one.
QvString* GameScene::buildLevelSignature(XMLNode* root) {
  XMLNode* layer = nullptr;
  if (root && root->getChildren()) {
    for (XMLNode* child : *root->getChildren()) {
      // Children that are not layers, or have no attributes to hold a name, are skipped; the first
      // layer called "Objects" or "Layer 1" is used and the search stops.
      if (LevelLoad::nodeName(child) != "layer" || !child->getAttributes() || child->getAttributes()->count() == 0) continue;
      const std::string layerName = Attributes::narrow(child->getAttributes(), U"name");
      if (layerName == "Objects" || layerName == "Layer 1") {
        layer = child;
        break;
      }
    }
  }
  // With no matching layer this text alone is hashed, so all such levels share one signature.
  std::string text = "old_style_level";
  std::queue<XMLNode*> pending;
  if (layer) pending.push(layer);
  // Goes breadth first: for a layer with children B and C, where B holds D, the order is layer, B,
  // C, D. The order is part of the signature, so a depth-first walk would change it for nested
  // levels.
  while (!pending.empty()) {
    XMLNode* node = pending.front();
    pending.pop();
    text += LevelLoad::nodeName(node);
    if (node->text) text += node->text->toStdString();
    if (QvDictionary* attributes = node->getAttributes()) {
      // All keys are written before any values, with no separators: x = 1 and y = 2 give "xy12" if
      // the keys come in that order. A value that is not a string adds its key alone.
      QvArray<QvObject>* keys = attributes->allKeys();
      for (QvObject* key : *keys) text += static_cast<QvString*>(key)->toStdString();
      for (QvObject* key : *keys) {
        if (auto* value = dynamic_cast<QvString*>(attributes->objectForKey(key))) text += value->toStdString();
      }
    }
    if (node->getChildren()) {
      for (XMLNode* child : *node->getChildren()) pending.push(child);
    }
  }
  return QvString::createWithStdString(md5Hex(text.data(), text.size()));
}
