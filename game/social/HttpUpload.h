#pragma once

#include <string>

class QvData;

// Multipart file uploads with basic authorisation, as the level-editor server takes them.
namespace HttpUpload {

// The request body: one form field holding the data as a file.
std::string multipartBody(const std::string& fieldName, const std::string& fileName, const QvData* data);

// Whether the data holds the form's fixed boundary (such data is not sent).
bool holdsBoundary(const QvData* data);

// Posts data as the form field fieldName with the file name fileName. Asynchronous: started
// and left; otherwise the call returns once the answer arrived or the request failed. The
// answer's status is traced ("upload status N", 0 for none); data holding the boundary is
// refused ("upload refused NAME: ...").
void postMultipart(const std::string& url, const std::string& fieldName, const std::string& fileName,
                   const QvData* data, const std::string& user, const std::string& password, bool asynchronous);

}  // namespace HttpUpload
