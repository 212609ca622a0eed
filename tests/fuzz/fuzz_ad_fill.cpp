// The ad networks' fill answers: any bytes as the answer to a placement's fill request (its
// creative answered with the same bytes), then a show. Nothing crashes; the placement is ready
// only when the answer was a fill.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/AdNetworks.h"

namespace {

std::string answerBody;
std::vector<std::function<void()>> posted;

struct RefusingPresenter : Platform::Ads::FullScreenPresenter {
  bool present(const Platform::Ads::FullScreenAd&, std::function<void()>, std::function<void(bool)>) override {
    return false;
  }
};

void setUpOnce() {
  static bool ready = [] {
    static RefusingPresenter presenter;
    Platform::Ads::setPresenter(&presenter);
    Platform::Ads::setServerUrl("http://127.0.0.1:9");
    Platform::Ads::setTransport(
        [](const std::string&, std::function<void(const Platform::Ads::HttpAnswer&)> done) {
          Platform::Ads::HttpAnswer answer;
          answer.reached = true;
          answer.status = 200;
          answer.body = answerBody;
          posted.push_back([done, answer] { done(answer); });
        },
        [](std::function<void()> task) { posted.push_back(std::move(task)); });
    return true;
  }();
  (void)ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setUpOnce();
  answerBody.assign(reinterpret_cast<const char*>(data), size);
  Platform::Ads::MediationInterstitial placement("partner", "site", false);
  bool heard = false;
  placement.load([&heard](bool) { heard = true; });
  // The fill's answer, then its creative's, each on a later turn of the loop.
  for (int turn = 0; turn < 4 && !posted.empty(); ++turn) {
    std::vector<std::function<void()>> now;
    now.swap(posted);
    for (auto& task : now) task();
  }
  if (placement.isReady() && !heard) __builtin_trap();
  placement.show([] {}, [](bool) {});
  posted.clear();
  return 0;
}
