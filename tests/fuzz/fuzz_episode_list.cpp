// Episode lists (the episode feed's reply has the same shape as the bundled list): any bytes are
// read as a list, then every episode is looked up and titled as the cartoons screen and the map
// do. A list that is refused must leave the previous one whole. A list that is read clears the
// caches folder's stale pictures: the run gets a folder of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/media/EpisodeList.h"
#include "platform/Paths.h"
#include "qvframework/core/QvAutoreleasePool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  static const bool ownFolder = [] {
    char folder[] = "/tmp/fuzz_episode_list.XXXXXX";
    if (!mkdtemp(folder)) __builtin_trap();
    Platform::setDataDirectory(folder);
    return true;
  }();
  (void)ownFolder;
  static EpisodeListManager list;
  const std::size_t before = list.getEpisodes().size();
  if (!list.parseBytes(reinterpret_cast<const char*>(bytes), size) && list.getEpisodes().size() != before) {
    __builtin_trap();
  }
  for (const Episode& episode : list.getEpisodes()) {
    if (list.getEpisodeByNumber(episode.number) == nullptr) __builtin_trap();
    (void)list.indexOfEpisodeWithId(episode.id);
    (void)episode.getText("en");
    (void)episode.getImageName();
  }
  (void)list.getEpisodeForLevel(0);
  QvAutoreleasePool::drainAndRelease();
  return 0;
}
