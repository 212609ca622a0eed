#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class QvData;
class QvString;

// MD5 (RFC 1321): signatures of configuration files, integrity companions, request signatures.
struct Md5Context {
  uint32_t countLow = 0;   // bytes so far, modulo 2^32
  uint32_t countHigh = 0;  // incremented when countLow wraps
  uint32_t state[4] = {0, 0, 0, 0};
  uint8_t buffer[64] = {};
};

void md5Init(Md5Context* context);
void md5Update(Md5Context* context, const void* bytes, std::size_t length);
void md5Final(Md5Context* context, uint8_t digest[16]);

// Two lower-case hexadecimal digits a byte, high nibble first.
std::string lowerHex(const uint8_t* bytes, std::size_t length);
// 32 lower-case hexadecimal digits.
std::string md5Hex(const void* bytes, std::size_t length);
QvString* md5HexOfData(const QvData* data);
// Digest of the text's UTF-8 bytes.
QvString* md5HexOfString(const QvString* text);
