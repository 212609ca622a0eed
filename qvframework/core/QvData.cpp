/*
 * Owns a heap buffer and its length, and fills it from memory, from a file or with undefined
 * content. The init methods go through adoptBytes, directly or by way of the file helper, so the
 * previous buffer is freed in one place. The create methods wrap them and autorelease the result.
 * Base64 text is built by a free function that works on plain memory.
 */
#include "qvframework/core/QvData.h"

#include <cstring>

#include "qvframework/core/FileHelpers.h"
#include "qvframework/core/QvString.h"

QvData::~QvData() { delete[] bytes_; }

// The buffer must come from new[], since it is freed with delete[], and must not be the one
// already held, which is freed first.
void QvData::adoptBytes(uint8_t* bytes, int32_t length) {
  delete[] bytes_;
  bytes_ = bytes;
  length_ = length;
}

QvData* QvData::initWithLength(int32_t length) {
  QvObject::init();
  // A negative length counts as 0, which still allocates a non-null, zero-length buffer.
  const int32_t n = length > 0 ? length : 0;
  adoptBytes(new uint8_t[static_cast<std::size_t>(n)], n);
  return this;
}

QvData* QvData::initWithBytes(const void* source, int32_t length) {
  initWithLength(length);
  if (length_ > 0) std::memcpy(bytes_, source, static_cast<std::size_t>(length_));
  return this;
}

QvData* QvData::initWithData(const QvData* other) { return initWithBytes(other->bytes_, other->length_); }

QvData* QvData::initWithContentsOfFile(const QvString* path) {
  QvObject::init();
  if (fileExists(path)) readFileIntoData(this, path);
  // A missing file leaves length_ at 0 and ends here too. The release gives up the creation
  // reference, so callers must go on with the returned null and not with the receiver.
  if (length_ <= 0) {
    release();
    return nullptr;
  }
  return this;
}

QvData* QvData::createWithLength(int32_t length) { return qvAutorelease((new QvData())->initWithLength(length)); }

QvData* QvData::createWithBytes(const void* source, int32_t length) {
  return qvAutorelease((new QvData())->initWithBytes(source, length));
}

QvData* QvData::createWithStdString(const std::string& bytes) {
  return createWithBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
}

QvData* QvData::createWithContentsOfFile(const QvString* path) {
  return qvAutorelease((new QvData())->initWithContentsOfFile(path));
}

void QvData::getBytesInRange(void* destination, int32_t offset, int32_t count) const {
  if (count <= 0 || offset < 0 || offset > length_) return;
  // Comparing with the remaining length avoids overflow in offset + count. With 10 bytes, offset 8
  // and count 5, two bytes are copied.
  if (count > length_ - offset) count = length_ - offset;
  std::memcpy(destination, bytes_ + offset, static_cast<std::size_t>(count));
}

QvString* QvData::base64Encoding() const {
  const std::string text = base64Encode(bytes_, static_cast<std::size_t>(length_));
  return QvString::createWithCString(text.c_str(), static_cast<int32_t>(text.size()));
}

bool QvData::writeToFile(const QvString* path, bool keepInBackup) const {
  return writeDataToFile(this, path, keepInBackup);
}

std::string base64Encode(const void* data, std::size_t length) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto* b = static_cast<const uint8_t*>(data);
  std::string out;
  out.reserve((length + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    out.push_back(alphabet[b[i] >> 2]);
    out.push_back(alphabet[((b[i] & 3) << 4) + (b[i + 1] >> 4)]);
    out.push_back(alphabet[((b[i + 1] & 15) << 2) + (b[i + 2] >> 6)]);
    out.push_back(alphabet[b[i + 2] & 63]);
  }
  // The loop leaves 0, 1 or 2 bytes over, and padding fills the last group to four characters. The
  // single byte 0x4D gives indexes 19 and 16, so "TQ==".
  if (length - i == 2) {
    out.push_back(alphabet[b[i] >> 2]);
    out.push_back(alphabet[((b[i] & 3) << 4) + (b[i + 1] >> 4)]);
    out.push_back(alphabet[(b[i + 1] & 15) << 2]);
    out.push_back('=');
  } else if (length - i == 1) {
    out.push_back(alphabet[b[i] >> 2]);
    out.push_back(alphabet[(b[i] & 3) << 4]);
    out.append("==");
  }
  return out;
}
