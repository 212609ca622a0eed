/*
 * Sends a GET or POST through a Loader and hands the status and body to a callback. send() creates
 * a Request that is both the loader and its own delegate; when the loading ends,
 * loaderFinishedWithLoader() calls the reply kept in answer_. An empty url or an offline device
 * takes a shorter path to the same reply, with status 0 and an empty body.
 */
#include "game/social/HttpCall.h"

#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/Loader.h"

namespace {

// One request: its own delegate, answering with the status and the body.
class Request : public Loader, public LoaderDelegate {
 public:
  explicit Request(HttpCall::Reply answer) : answer_(std::move(answer)) {}
  void loaderFinishedWithLoader(Loader* loader) override {
    QvData* received = loader->data;
    const std::string text = received && received->length() > 0
                                 ? std::string(reinterpret_cast<const char*>(received->bytes()),
                                               static_cast<std::size_t>(received->length()))
                                 : std::string();
    // Only a real answer has a status; a transport error leaves 0.
    answer_(loader->status, text);
    // Ends the request's link to itself once the reply has run.
    delegate = nullptr;
  }
  void loaderFinished(QvData*, QvString*, bool) override {}

 private:
  HttpCall::Reply answer_;
};

}  // namespace

namespace HttpCall {

void send(const std::string& url, const std::optional<std::string>& body, float timeoutSeconds, Reply reply) {
  if (url.empty() || !QvNative::isInternetReachable()) {
    // Posted, not called at once, so that the reply comes later on the main loop, as a real answer
    // does.
    QvF::MainThread::post([reply] { reply(0, std::string()); });
    return;
  }
  QvString* address = QvString::createWithStdString(url);
  auto* request = new Request(std::move(reply));
  request->init();
  request->delegate = request;
  request->asynchronous = true;
  request->timeout = timeoutSeconds;
  request->autorelease();  // the loader keeps itself while the request runs
  // A body that is present but empty still goes out as a POST; a missing one means GET.
  if (body) {
    QvData* bytes = (new QvData())->initWithBytes(body->data(), static_cast<int32_t>(body->size()));
    bytes->autorelease();
    request->postUrl(address, bytes);
  } else {
    request->loadUrl(address);
  }
}

}  // namespace HttpCall
