/*
 * Turns a mission type's name into the numbers the missions code works with: the set of game
 * events the type counts and the strings-table entry of its default text. Both lookups run over
 * constant tables and answer an unknown name with an empty set or 0, not an error. The two tables
 * are independent: "collect_moving_star" has a text but no event row, "complete_pack_no_stars" the
 * reverse.
 */
#include "game/progress/MissionDefinition.h"

#include <map>
#include <utility>

namespace Missions {
namespace {

// One row per event, so a type may repeat: "collect_star" has two rows and gets {1, 3}. Types may
// also share an event, as the candy types share 17; the event's key then tells them apart.
constexpr std::pair<const char*, int32_t> kTypeEvents[] = {
    {"rope_cut", 0},
    {"cut_with_trace", 0},
    {"collect_star", 1},
    {"collect_star", 3},
    {"water_chompel", 6},
    {"chompel_swim", 7},
    {"chompel_flewaway", 9},
    {"level_no_star", 10},
    {"level_3_star_in_a_row", 13},
    {"complete_pack_no_stars", 10},
    {"reach_bottom", 8},
    {"feed_in_air", 16},
    {"eat_candy", 17},
    {"eat_marmelade_candy", 17},
    {"eat_christmas_candy", 17},
    {"eat_hypno_candy", 17},
    {"eat_chocolate_candy", 17},
    {"pop_balloon", 18},
    {"add_balloon", 19},
    {"cut_3_ropes", 21},
    {"push_2_pumps", 22},
    {"push_pump", 23},
    {"complete_in_5_seconds", 24},
    {"teleport_chewing", 25},
    {"level_no_ropes", 14},
    {"consume_money", 30},
    {"collect_money", 31},
    {"attach_5_balloons_to_candy", 20},
    {"level_in_three_hats", 15},
    {"acquire_medal", 26},
    {"acquire_medal3", 29},
    {"level_on_pack", 5},
    {"fruit_collected", 32},
    {"fruit_collected_chompel", 33},
    {"fruit_collected_fallen", 34},
    {"fruits_mission_in_a_row", 28},
    {"play_blitz", 38},
    {"revanche_blitz", 39},
    {"add_score", 40},
    {"activate_trigger", 41},
    {"beat_friend", 42},
};

// In entry order from 340.
constexpr const char* kTextTypes[] = {
    "acquire_medal", "acquire_medal3", "activate_trigger", "add_balloon", "add_score",
    "attach_5_balloons_to_candy", "beat_friend", "collect_money", "collect_moving_star", "collect_star",
    "complete_in_5_seconds", "consume_money", "cut_3_ropes", "cut_with_trace", "eat_candy", "eat_chocolate_candy",
    "eat_hypno_candy", "eat_marmelade_candy", "feed_in_air", "fruit_collected", "fruit_collected_fallen",
    "fruit_collected_chompel", "fruits_mission_in_a_row", "level_3_star_in_a_row", "level_in_three_hats",
    "level_no_ropes", "level_no_star", "level_on_pack", "chompel_flewaway", "chompel_swim", "play_blitz",
    "pop_balloon", "push_2_pumps", "push_pump", "reach_bottom", "revanche_blitz", "rope_cut", "teleport_chewing",
    "water_chompel",
};
// An entry is this number plus the name's place in kTextTypes ("add_balloon", fourth, is 343), so
// a name inserted in the middle shifts the text of all those after it.
constexpr int32_t kFirstTextEntry = 340;

}  // namespace

std::set<int32_t> eventsOfType(const std::string& type) {
  std::set<int32_t> events;
  for (const auto& [name, event] : kTypeEvents) {
    if (type == name) events.insert(event);
  }
  return events;
}

// The map is built once, on the first call. 0 can stand for no text because the entries made here
// start at 340.
int32_t defaultTextEntry(const std::string& type) {
  static const std::map<std::string, int32_t> entries = [] {
    std::map<std::string, int32_t> made;
    int32_t entry = kFirstTextEntry;
    for (const char* name : kTextTypes) made.emplace(name, entry++);
    return made;
  }();
  const auto found = entries.find(type);
  return found == entries.end() ? 0 : found->second;
}

}  // namespace Missions
