/*
 * Builds a one-file multipart form and posts it with basic authorisation. postMultipart() first
 * has holdsBoundary() look through the data, then wraps it with multipartBody() and sends it,
 * waiting for the answer or not. Both ways end in traceStatus(), the one place where the outcome
 * shows, as nothing is returned to the caller.
 */
#include "game/social/HttpUpload.h"

#include <utility>

#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/resources/HttpTransport.h"

namespace HttpUpload {
namespace {

constexpr const char* kBoundary = "***f1le***";

void traceStatus(const QvF::Http::Response& response) {
  RoadTrace::line("upload status " + std::to_string(response.transportError ? 0 : response.status));
}

}  // namespace

bool holdsBoundary(const QvData* data) {
  // Null or empty data cannot hold the boundary, so it passes and goes out as an empty file.
  if (!data || data->length() <= 0) return false;
  const std::string bytes(reinterpret_cast<const char*>(data->bytes()), static_cast<std::size_t>(data->length()));
  // Searches the whole data, not just line starts, so the mark in the middle of a line is refused
  // as well.
  return bytes.find(std::string("--") + kBoundary) != std::string::npos;
}

std::string multipartBody(const std::string& fieldName, const std::string& fileName, const QvData* data) {
  std::string body = std::string("--") + kBoundary + "\r\n";
  body += "Content-Disposition: form-data; name=\"" + fieldName + "\";filename=\"" + fileName + "\"\r\n\r\n";
  if (data && data->length() > 0) body.append(reinterpret_cast<const char*>(data->bytes()), data->length());
  // The line break before the boundary belongs to the delimiter, not to the file; the two dashes
  // after it end the form.
  body += std::string("\r\n--") + kBoundary + "--\r\n";
  return body;
}

void postMultipart(const std::string& url, const std::string& fieldName, const std::string& fileName,
                   const QvData* data, const std::string& user, const std::string& password, bool asynchronous) {
  // The boundary is fixed: data holding it would end the body early and reach the server cut.
  if (holdsBoundary(data)) {
    RoadTrace::line("upload refused " + fileName + ": the data holds the form's boundary");
    return;
  }
  QvF::Http::Request request;
  request.url = url;
  request.post = true;
  request.body = multipartBody(fieldName, fileName, data);
  request.headers.push_back(std::string("Content-Type: multipart/form-data;boundary=") + kBoundary);
  const std::string credentials = user + ":" + password;
  request.headers.push_back("Authorization: Basic " + base64Encode(credentials.data(), credentials.size()));
  if (asynchronous) {
    QvF::Http::performAsync(std::move(request), [](QvF::Http::Response response) {
      QvF::MainThread::post([response] { traceStatus(response); });
    });
  } else {
    traceStatus(QvF::Http::perform(request));
  }
}

}  // namespace HttpUpload
