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
  // An event of the free-to-play table ("LEVSCR_ROPES_CUT", ...), with the parameters its
  // delegate or filler adds. (Nothing is sent yet: the analytics client comes with the ads.)
  void logEventF2p(const char* event);
  void logEventF2pWithParams(const char* event, const std::function<void(QvDictionary*)>& fillParameters);

  // Hears every event of the free-to-play table with its parameters (tests and traces); null
  // for none.
  std::function<void(const char* event, QvDictionary* parameters)> listener;
};
