#pragma once

#include <httplib.h>
#include <json/json.h>

#include <sstream>
#include <string>

// A server answer as the tests read it: status 0 when none came; the body parsed when it is JSON.
struct JsonReply {
  int status = 0;
  Json::Value body;
  std::string raw;

  static JsonReply of(const httplib::Result& result) {
    JsonReply reply;
    if (!result) return reply;
    reply.status = result->status;
    reply.raw = result->body;
    Json::CharReaderBuilder reader;
    std::istringstream stream(result->body);
    std::string errors;
    Json::parseFromStream(reader, stream, &reply.body, &errors);
    return reply;
  }
};
