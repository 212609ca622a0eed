#pragma once

#include <json/json.h>

#include <string>
#include <vector>

#include "tools/server/Database.h"

// The video platform's read API ("/services/library"): the playlists of the cartoon player with
// their videos and marker videos, kept in SQLite (seeded with our fixture on first use), and the
// search of videos by reference id that finds the sponsor clips.
class VideoCatalogue {
 public:
  // The read token the game sends: 54 letters and digits, then two dots.
  static const char* const kReadToken;

  explicit VideoCatalogue(Database& db);

  // {"items": [playlists], ...} for find_all_playlists (the page asked for, up to its size).
  Json::Value allPlaylists(int pageSize, int pageNumber);
  // {"items": [videos]} whose reference id is one of the ids.
  Json::Value videosWithReferenceIds(const std::vector<std::string>& referenceIds);
  // The still or thumbnail picture of that name ("episode_1", "featured"): one of the episodes'
  // drawn scenes, as a PNG of width x height.
  static std::string drawStillPng(const std::string& name, int width, int height);

 private:
  std::vector<Json::Value> playlists();
  Database& db_;
};
