/*
 * Keeps one shared set of counters, made on first use and overwritten in place by a reset.
 */
#include "qvframework/gfx/DrawStats.h"

DrawStats& DrawStats::current() {
  static DrawStats stats;
  return stats;
}
