#pragma once

#include <functional>

class QvDictionary;
class QvString;

// The analytics front end. (A first cut: the older event table's entry point, which logs
// nothing.)
class AnalyticsSupervisor {
 public:
  static AnalyticsSupervisor* instance();

  // The event with the parameters the filler puts into the dictionary.
  void logEventWithParams(QvString* event, const std::function<void(QvDictionary*)>& fillParameters);
};
