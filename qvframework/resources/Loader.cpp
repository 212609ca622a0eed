/*
 * Performs one request at a time for a delegate and keeps the answer's data and status on the
 * loader. The public calls fill in a Request and pass it to send, which either blocks or files the
 * loader in a table under a new number and lets the network thread work. That thread passes the
 * number and the plain response to the main thread, where answerRequest finds the loader again;
 * both ways end in handleResponse. LoaderEx is its own delegate and forwards the result to a
 * completion function.
 */
#include "qvframework/resources/Loader.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "qvframework/core/FileHelpers.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/CachesPath.h"
#include "qvframework/resources/HttpTransport.h"

namespace {

// The loaders of the asynchronous requests out, by request number (main thread only): the answer
// finds its loader by number, so a request dropped here never reaches a freed one.
std::map<uint64_t, QvRef<Loader>>& requestsOut() {
  static std::map<uint64_t, QvRef<Loader>> table;
  return table;
}

uint64_t lastRequestNumber = 0;

}  // namespace

Loader* Loader::create() {
  auto* loader = new Loader();
  loader->init();
  return qvAutorelease(loader);
}

void Loader::dealloc() {
  qvClear(url);
  qvClear(data);
  QvObject::dealloc();
}

// The name comes from the address's hash alone, so storing an answer and falling back to it after
// a failed connection lead to the same file.
QvString* Loader::cacheFilePath(const QvString* requestUrl) {
  return cachesPathForName(QvString::format(U"%1.tmp", static_cast<int32_t>(requestUrl->hash())));
}

void Loader::loadUrl(QvString* requestUrl) {
  if (!requestUrl) return;
  QvF::Http::Request request;
  send(requestUrl, request);
}

void Loader::postUrl(QvString* requestUrl, QvData* body) {
  if (!requestUrl) return;
  QvF::Http::Request request;
  request.post = true;
  if (body) request.body = body->toStdString();
  send(requestUrl, request);
}

void Loader::loadUrlWithBasicAuth(QvString* requestUrl, QvString* user, QvString* password) {
  if (!requestUrl) return;
  // Basic authentication joins user and password with a colon before encoding; a null part counts
  // as empty, but the colon stays.
  const std::string credentials =
      (user ? user->toStdString() : std::string()) + ":" + (password ? password->toStdString() : std::string());
  QvF::Http::Request request;
  request.headers.push_back("Authorization: Basic " + base64Encode(credentials.data(), credentials.size()));
  send(requestUrl, request);
}

void Loader::send(QvString* requestUrl, QvF::Http::Request& request) {
  qvAssign(url, requestUrl);
  request.url = url->toStdString();
  request.timeoutSeconds = timeout;
  // Cleared with the status so that a failed request cannot show the previous answer as its own.
  qvClear(data);
  status = 0;
  if (!asynchronous) {
    // A callback may drop the owner's last reference while this call is still using the loader.
    const QvRef<Loader> keepAlive(this);
    handleResponse(QvF::Http::perform(request));
    return;
  }
  const uint64_t number = ++lastRequestNumber;
  // The table's reference keeps the loader alive until the answer comes, even if the owner lets
  // go. It is entered before the request starts, so the answer has an entry to find.
  requestsOut().emplace(number, this);
  // The callback may run on the network thread, so it carries only the number and plain values and
  // touches no reference count.
  QvF::Http::performAsync(std::move(request), [number](QvF::Http::Response response) {
    QvF::MainThread::post([number, response = std::move(response)] { answerRequest(number, response); });
  });
}

void Loader::answerRequest(uint64_t number, const QvF::Http::Response& response) {
  const auto found = requestsOut().find(number);
  if (found == requestsOut().end()) return;
  // Taken out of the table before the callbacks run, because they may send again or drop all
  // requests and so change the table.
  const QvRef<Loader> loader = std::move(found->second);
  requestsOut().erase(found);
  loader->handleResponse(response);
}

// The transfers themselves are not cancelled: their answers still arrive, find no entry under
// their number and are ignored.
void Loader::dropRequestsOut() {
  // Moved out first: a loader's last release may start or drop requests of its own.
  const std::map<uint64_t, QvRef<Loader>> dropped = std::move(requestsOut());
  requestsOut().clear();
}

void Loader::handleResponse(const QvF::Http::Response& response) {
  // The callbacks may start the next request, which replaces url and data: keep these alive.
  QvRef<QvString> requestUrl(url);
  if (response.transportError) {
    // A copy from an earlier good answer stands in for the missing one, but status stays 0 and
    // success is false, so the receiver can tell it from a fresh answer.
    if (keepCacheFile) data = (new QvData())->initWithContentsOfFile(cacheFilePath(url));
    if (!data || !delegate) {
      std::fprintf(stderr, "Connection failed! %s, %s\n", response.errorText.c_str(), requestUrl->toStdString().c_str());
    }
  } else {
    data = (new QvData())->initWithBytes(response.body.data(), static_cast<int32_t>(response.body.size()));
    status = static_cast<int32_t>(response.status);
    // Only a good answer replaces the copy: an error page must not overwrite the last good one.
    if (keepCacheFile && status == 200 && mayCacheAnswer(data)) writeDataToFile(data, cacheFilePath(url), false);
  }
  QvRef<QvData> received(data);
  const bool success = !response.transportError && status == 200;
  if (delegate) delegate->loaderFinishedWithLoader(this);
  // Tested again because the first callback may have cleared the delegate, as a FileFetcher does
  // when it is destroyed.
  if (delegate) delegate->loaderFinished(received, requestUrl, success);
}

LoaderEx* LoaderEx::newLoader(QvString* requestUrl, Completion completion) {
  auto* loader = new LoaderEx();
  loader->init();
  loader->delegate = loader;
  loader->asynchronous = true;
  loader->completion = std::move(completion);
  // The request out holds the loader; the pool takes the reference of its making.
  loader->autorelease();
  return loader;
}

LoaderEx* LoaderEx::startGet(QvString* requestUrl, Completion completion) {
  return startGet(requestUrl, kDefaultTimeout, std::move(completion));
}

// The time-out must be set before loadUrl, which copies it into the request. With a null address
// nothing is sent and the completion is not called.
LoaderEx* LoaderEx::startGet(QvString* requestUrl, float timeoutSeconds, Completion completion) {
  LoaderEx* loader = newLoader(requestUrl, std::move(completion));
  loader->timeout = timeoutSeconds;
  loader->loadUrl(requestUrl);
  return loader;
}

LoaderEx* LoaderEx::startPost(QvString* requestUrl, QvData* body, Completion completion) {
  LoaderEx* loader = newLoader(requestUrl, std::move(completion));
  loader->postUrl(requestUrl, body);
  return loader;
}

LoaderEx* LoaderEx::startGetWithBasicAuth(QvString* requestUrl, QvString* user, QvString* password,
                                          Completion completion) {
  LoaderEx* loader = newLoader(requestUrl, std::move(completion));
  loader->loadUrlWithBasicAuth(requestUrl, user, password);
  return loader;
}

// Reached for failed requests too, with success false; received may then be null or hold the
// cached copy.
void LoaderEx::loaderFinished(QvData* received, QvString* requestUrl, bool success) {
  if (completion) completion(received, requestUrl, success);
}
