#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// One HTTP request whose answer comes later on the main loop as the status and the body: the
// way the game server's and the social network's requests go out.
namespace HttpCall {

// status: the HTTP status, 0 when no answer came (no address, offline, refused, timed out).
using Reply = std::function<void(int32_t status, const std::string& body)>;

// GETs url, or POSTs the body when one is given. An empty url, or a device that cannot reach the
// network, answers 0 without sending.
void send(const std::string& url, const std::optional<std::string>& body, float timeoutSeconds, Reply reply);

}  // namespace HttpCall
