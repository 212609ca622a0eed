#include "game/social/HttpUpload.h"

#include <utility>

#include "qvframework/core/QvData.h"
#include "qvframework/resources/HttpTransport.h"

namespace HttpUpload {
namespace {

constexpr const char* kBoundary = "***f1le***";

}  // namespace

std::string multipartBody(const std::string& fieldName, const std::string& fileName, const QvData* data) {
  std::string body = std::string("--") + kBoundary + "\r\n";
  body += "Content-Disposition: form-data; name=\"" + fieldName + "\";filename=\"" + fileName + "\"\r\n\r\n";
  if (data && data->length() > 0) body.append(reinterpret_cast<const char*>(data->bytes()), data->length());
  body += std::string("\r\n--") + kBoundary + "--\r\n";
  return body;
}

void postMultipart(const std::string& url, const std::string& fieldName, const std::string& fileName,
                   const QvData* data, const std::string& user, const std::string& password, bool asynchronous) {
  QvF::Http::Request request;
  request.url = url;
  request.post = true;
  request.body = multipartBody(fieldName, fileName, data);
  request.headers.push_back(std::string("Content-Type: multipart/form-data;boundary=") + kBoundary);
  const std::string credentials = user + ":" + password;
  request.headers.push_back("Authorization: Basic " + base64Encode(credentials.data(), credentials.size()));
  if (asynchronous) {
    QvF::Http::performAsync(std::move(request), [](QvF::Http::Response) {});
  } else {
    QvF::Http::perform(request);
  }
}

}  // namespace HttpUpload
