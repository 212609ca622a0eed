#pragma once

#include <functional>
#include <string>
#include <vector>

// The HTTP client under the loaders (libcurl, loaded at the first request). Plain C++ values only, so the network thread
// never touches engine objects.
namespace QvF::Http {

struct Request {
  std::string url;
  bool post = false;
  std::string method;                // in place of GET or POST, as "PUT"; the body is sent with it
  std::string body;                  // sent with POST
  std::vector<std::string> headers;  // "Name: value"
  float timeoutSeconds = 60.0f;
};

struct Response {
  bool transportError = false;  // no HTTP answer: refused, timed out, bad address...
  std::string errorText;
  long status = 0;              // HTTP status when an answer arrived
  std::string body;
};

// Blocks until the answer is there or the time-out expires.
Response perform(const Request& request);
// Runs the request on the network thread; done is called there when it completes. Requests run
// in parallel. Without libcurl on the machine, done is called at once, with a transport error.
void performAsync(Request request, std::function<void(Response)> done);

}  // namespace QvF::Http
