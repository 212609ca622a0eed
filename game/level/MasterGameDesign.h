#pragma once

class QvDictionary;
class QvString;

// The master game design: each object kind's tunables by design name. (A first cut: the
// designs are set by whoever reads the design document; loading it comes with the level files.)
class MasterGameDesign {
 public:
  static MasterGameDesign& instance();

  // The design of that name, or null.
  QvDictionary* getDesign(const QvString* name) const;
  // Keeps the design (retained) under the name, replacing any earlier one.
  void setDesign(const QvString* name, QvDictionary* design);
  void clear();

 private:
  QvDictionary* designs = nullptr;
};
