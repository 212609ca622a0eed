#pragma once

#include <cstdint>
#include <string>

// One event of the free-to-play event table. Records live for the whole process and are told
// apart by identity; the mask says which analytics clients hear the event.
struct AnalyticsEventF2p {
  static constexpr int32_t kSessionClient = 1;  // the short set, at most ten parameters
  static constexpr int32_t kEventsClient = 2;   // the full set

  const char* name;
  int32_t mask;

  // The record of that name; null when the table has none.
  static const AnalyticsEventF2p* named(const std::string& name);
  // The table in its order, and its size.
  static const AnalyticsEventF2p* table();
  static int32_t count();
};
