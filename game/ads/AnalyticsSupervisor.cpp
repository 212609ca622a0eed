#include "game/ads/AnalyticsSupervisor.h"

AnalyticsSupervisor* AnalyticsSupervisor::instance() {
  static AnalyticsSupervisor supervisor;
  return &supervisor;
}

// The older event table reaches no analytics service.
void AnalyticsSupervisor::logEventWithParams(QvString*, const std::function<void(QvDictionary*)>&) {}

void AnalyticsSupervisor::logEventF2p(const char*) {}

void AnalyticsSupervisor::logEventF2pWithParams(const char*, const std::function<void(QvDictionary*)>&) {}
