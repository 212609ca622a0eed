#include "game/ads/AnalyticsSupervisor.h"

#include <json/json.h>

#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/RoadTrace.h"

namespace {

// The event goes to the trace with its parameters in key order, until an analytics client
// exists to send it to.
void traceEvent(const char* event, QvDictionary* dictionary) {
  if (!RoadTrace::isOn()) return;
  std::vector<std::pair<std::string, std::string>> parameters;
  const Json::Value values = dictionary->toJson();
  for (const std::string& key : values.getMemberNames()) {
    const Json::Value& value = values[key];
    std::string text = value.isString() ? value.asString() : Json::writeString(Json::StreamWriterBuilder(), value);
    parameters.emplace_back(key, text);
  }
  RoadTrace::analytics(event, parameters);
}

}  // namespace

AnalyticsSupervisor* AnalyticsSupervisor::instance() {
  static AnalyticsSupervisor supervisor;
  return &supervisor;
}

// The older event table reaches no analytics service.
void AnalyticsSupervisor::logEventWithParams(QvString*, const std::function<void(QvDictionary*)>&) {}

void AnalyticsSupervisor::logEventF2p(const char* event) { logEventF2pWithParams(event, nullptr); }

void AnalyticsSupervisor::logEventF2pWithParams(const char* event, const std::function<void(QvDictionary*)>& fillParameters) {
  if (!listener && !RoadTrace::isOn()) return;
  QvDictionary* parameters = QvDictionary::create();
  if (fillParameters) fillParameters(parameters);
  traceEvent(event, parameters);
  if (listener) listener(event, parameters);
}
