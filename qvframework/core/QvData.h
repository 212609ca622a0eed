#pragma once

#include <cstdint>
#include <string>

#include "qvframework/core/QvObject.h"

class QvString;

// An owned byte buffer.
class QvData : public QvObject {
 public:
  ~QvData() override;

  // The content of the n new bytes is undefined.
  QvData* initWithLength(int32_t length);
  QvData* initWithBytes(const void* source, int32_t length);
  QvData* initWithData(const QvData* other);
  // Null (and the receiver released) when the file is missing or empty.
  QvData* initWithContentsOfFile(const QvString* path);

  static QvData* createWithLength(int32_t length);
  static QvData* createWithBytes(const void* source, int32_t length);
  static QvData* createWithStdString(const std::string& bytes);
  static QvData* createWithContentsOfFile(const QvString* path);

  // Identity only: two buffers with the same bytes are different data.
  bool isEqualToData(const QvData* other) const { return other == this; }
  void getBytesInRange(void* destination, int32_t offset, int32_t count) const;
  void getBytesLength(void* destination, int32_t count) const { getBytesInRange(destination, 0, count); }
  void getBytes(void* destination) const { getBytesInRange(destination, 0, length_); }

  uint8_t* bytes() const { return bytes_; }
  int32_t length() const { return length_; }
  std::string toStdString() const { return std::string(reinterpret_cast<const char*>(bytes_), static_cast<std::size_t>(length_)); }
  // Takes over a buffer allocated with new[] (the file helpers fill data this way).
  void adoptBytes(uint8_t* bytes, int32_t length);

  // Standard base64 (RFC 4648) with '=' padding and no line breaks.
  QvString* base64Encoding() const;
  bool writeToFile(const QvString* path, bool keepInBackup) const;

 private:
  uint8_t* bytes_ = nullptr;
  int32_t length_ = 0;
};

std::string base64Encode(const void* bytes, std::size_t length);
