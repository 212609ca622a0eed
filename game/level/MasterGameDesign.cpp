#include "game/level/MasterGameDesign.h"

#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"

MasterGameDesign& MasterGameDesign::instance() {
  static MasterGameDesign design;
  return design;
}

QvDictionary* MasterGameDesign::getDesign(const QvString* name) const {
  return designs ? dynamic_cast<QvDictionary*>(designs->objectForKey(name)) : nullptr;
}

void MasterGameDesign::setDesign(const QvString* name, QvDictionary* design) {
  if (!designs) designs = (new QvDictionary())->initWithCapacity(16);
  designs->setObjectForKey(design, QvString::createWithString(name));
}

void MasterGameDesign::clear() {
  if (designs) designs->removeAllObjects();
}
