#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The game server: its address (--server), the time-out of its requests (--net-timeout), the
// queries its requests share, and the one way every request goes out (traced as "blitz request
// PATH" and "blitz reply PATH STATUS").
namespace BlitzServer {

// "http://127.0.0.1:PORT"; empty (the default) sends nothing: every request fails at once.
void setUrl(const std::string& url);
const std::string& url();
void setTimeoutSeconds(float seconds);
float timeoutSeconds();

// The stored secure id ("PREFS_USER_ID_%1"); empty when none.
std::string storedSecureId();
// "secure_id=..." with the id encoded by the query rule, so "&" or "#" in it cannot break the
// query; empty when none is stored.
std::string secureIdPart();
// The MD5 of the device's persistent UUID, 32 lower-case hex digits.
std::string macDigest();
// "device_token=..." when a push token is stored and the player is not age-restricted; else empty.
std::string deviceTokenPart();
// The edition's key ("krel2_f2p", "krel2_paid"), its tablet variant on a tablet.
std::string applicationId();
// Joins the non-empty parts with "&".
std::string joinQuery(std::initializer_list<std::string> parts);

// status: the HTTP status, 0 when no answer came (no server, offline, refused, timed out).
using Reply = std::function<void(int32_t status, const std::string& body)>;
// POSTs body to URL + path + "?" + query(). The reply always comes later on the main loop. The
// query is built only when something is sent: it reads the device's identity, which a run that
// sends nothing leaves untouched (the keychain, and the random draws of a seeded run).
void post(const std::string& path, const std::function<std::string()>& query, const std::string& body, Reply reply);

}  // namespace BlitzServer
