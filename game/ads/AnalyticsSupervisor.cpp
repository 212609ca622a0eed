#include "game/ads/AnalyticsSupervisor.h"

AnalyticsSupervisor* AnalyticsSupervisor::instance() {
  static AnalyticsSupervisor supervisor;
  return &supervisor;
}

// The older event table reaches no analytics service.
void AnalyticsSupervisor::logEventWithParams(QvString*, const std::function<void(QvDictionary*)>&) {}
