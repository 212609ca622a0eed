// The HTTP client opens libcurl at the first request: a program that never goes online starts
// without it and the TLS libraries behind it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "qvframework/resources/HttpTransport.h"

namespace {

bool curlIsLoaded() {
  std::ifstream maps("/proc/self/maps");
  const std::string text{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
  return text.find("/libcurl") != std::string::npos;
}

TEST(HttpTransportTest, LibcurlIsOpenedByTheFirstRequest) {
  ASSERT_FALSE(curlIsLoaded()) << "libcurl is loaded before any request";
  QvF::Http::Request request;
  request.url = "http://127.0.0.1:1/";  // nobody listens: refused at once
  request.timeoutSeconds = 5;
  const QvF::Http::Response response = QvF::Http::perform(request);
  EXPECT_TRUE(response.transportError);
  EXPECT_FALSE(response.errorText.empty());
  EXPECT_TRUE(curlIsLoaded());
}

}  // namespace
