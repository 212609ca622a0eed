#include "game/ads/AnalyticsSupervisor.h"

#include "qvframework/core/QvDictionary.h"

AnalyticsSupervisor* AnalyticsSupervisor::instance() {
  static AnalyticsSupervisor supervisor;
  return &supervisor;
}

// The older event table reaches no analytics service.
void AnalyticsSupervisor::logEventWithParams(QvString*, const std::function<void(QvDictionary*)>&) {}

void AnalyticsSupervisor::logEventF2p(const char* event) {
  logEventF2pWithParams(event, [](QvDictionary*) {});
}

void AnalyticsSupervisor::logEventF2pWithParams(const char* event, const std::function<void(QvDictionary*)>& fillParameters) {
  if (!listener) return;
  QvDictionary* parameters = QvDictionary::create();
  fillParameters(parameters);
  listener(event, parameters);
}
