#pragma once

#include <cstdint>

class QvObject;
class QvString;

// Loaded resources by id for the layers below the resource manager: an image asks for its
// texture, a text for its font or string. The application installs the source when it starts;
// without one every look-up answers null.
class ResourceSource {
 public:
  virtual QvObject* resourceById(int32_t id) const = 0;
  virtual QvString* stringById(int32_t id) const = 0;

 protected:
  ~ResourceSource() = default;
};

// Installs the source every look-up goes to (null removes it). Thread-safe.
void installResourceSource(const ResourceSource* source);

// The installed source's object for id, or null.
QvObject* getResource(int32_t id);
// The installed source's string for id, or null.
QvString* getResourceString(int32_t id);
