// Costs of the engine core's hot paths: strings as keys, dictionaries, preference saves.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"

namespace {

// The trailing index makes each key distinct after a long shared prefix: i = 17 gives
// PREFS_LEVEL_STATUS_5_17, since 17 % 6 is 5.
std::vector<std::string> keyTexts(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("PREFS_LEVEL_STATUS_" + std::to_string(i % 6) + "_" + std::to_string(i));
  return keys;
}

void StringCreateHashCompare(benchmark::State& state) {
  const std::string text = "PREFS_LEVEL_STATUS_3_17";
  // An owned copy, so it survives the drain in each iteration.
  QvString* reference = QvString::newCopy(QvString::createWithStdString(text));
  for (auto _ : state) {
    QvString* s = QvString::createWithStdString(text);
    benchmark::DoNotOptimize(s->hash());
    // The texts are equal, so no early mismatch can cut the comparison short.
    benchmark::DoNotOptimize(s->isEqualToString(reference));
    // Drained inside the loop, so temporaries do not pile up and freeing them is part of the time.
    QvAutoreleasePool::drainAndRelease();
  }
  reference->release();
}
BENCHMARK(StringCreateHashCompare);

void DictionaryInsertLookup(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<QvString*> keys;
  for (const auto& text : keyTexts(n)) keys.push_back(QvString::newCopy(QvString::createWithStdString(text)));
  // Retained before the drain below, which would otherwise free the autoreleased number.
  QvNumber* value = qvRetain(QvNumber::numberWithInt(1));
  QvAutoreleasePool::drainAndRelease();
  for (auto _ : state) {
    // Each iteration times a whole dictionary life: with Arg(32), 32 inserts, 32 lookups that hit,
    // and the release.
    auto* dict = new QvDictionary();
    for (QvString* key : keys) dict->setObjectForKey(value, key);
    for (QvString* key : keys) benchmark::DoNotOptimize(dict->objectForKey(key));
    dict->release();
  }
  for (QvString* key : keys) key->release();
  value->release();
}
BENCHMARK(DictionaryInsertLookup)->Arg(8)->Arg(32)->Arg(128);

void UnorderedMapInsertLookup(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::u32string> keys;
  // The keys are ASCII, so widening char by char keeps the text.
  for (const auto& text : keyTexts(n)) keys.emplace_back(text.begin(), text.end());
  for (auto _ : state) {
    std::unordered_map<std::u32string, int> map;
    for (const auto& key : keys) map[key] = 1;
    for (const auto& key : keys) benchmark::DoNotOptimize(map.find(key));
  }
}
BENCHMARK(UnorderedMapInsertLookup)->Arg(8)->Arg(32)->Arg(128);

void PreferencesSave500Keys(benchmark::State& state) {
  // The process id keeps concurrent runs apart. Google Benchmark may call this function several
  // times, so each call builds and removes its own data.
  const auto dir = std::filesystem::temp_directory_path() / ("krel2-bench-" + std::to_string(::getpid()));
  Platform::setDataDirectory(dir.string());
  Platform::UserDefaults::resetStandard();
  auto* prefs = new Preferences();
  prefs->init();
  const auto keys = keyTexts(500);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    prefs->setInt(static_cast<int32_t>(i), QvString::createWithStdString(keys[i]), false);
  }
  QvAutoreleasePool::drainAndRelease();
  // Nothing changes between saves, so each one is asked to store the same 500 values.
  for (auto _ : state) prefs->save();
  prefs->release();
  Platform::UserDefaults::resetStandard();
  // Removed last, once the preferences are released and the defaults reset.
  std::filesystem::remove_all(dir);
}
BENCHMARK(PreferencesSave500Keys)->Unit(benchmark::kMillisecond);

}  // namespace
