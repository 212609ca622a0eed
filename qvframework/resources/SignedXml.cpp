/*
 * Checks and writes the signature line in front of an XML body. Both directions go through
 * expectedSignature, so signXmlBody hashes a body just as checkSignedXml will.
 */
#include "qvframework/resources/SignedXml.h"

#include <cstring>

#include "qvframework/core/Md5.h"
#include "qvframework/core/TextEncoding.h"

namespace {

constexpr std::size_t kSignatureOffset = 1;
constexpr std::size_t kSignatureLength = 32;

std::string expectedSignature(const std::string& secretUtf8, const char* body, std::size_t length) {
  // The secret goes first and is hashed as given; only the body is decoded and encoded again.
  const std::string signedText = secretUtf8 + utf32ToUtf8(utf8ToUtf32(body, length));
  return md5Hex(signedText.data(), signedText.size());
}

}  // namespace

SignedXmlVerdict checkSignedXml(const uint8_t* bytes, std::size_t length, const std::string& secretUtf8) {
  if (!bytes) return SignedXmlVerdict::kNoData;
  // Must come before the header test, which reads byte 33 (1 + 32). Exactly 35 bytes pass, with an
  // empty body.
  if (length < kSignedXmlBodyOffset) return SignedXmlVerdict::kTooShort;
  if (bytes[0] != '[' || bytes[kSignatureOffset + kSignatureLength] != ']') return SignedXmlVerdict::kNoHeader;
  const char* body = reinterpret_cast<const char*>(bytes) + kSignedXmlBodyOffset;
  const std::string expected = expectedSignature(secretUtf8, body, length - kSignedXmlBodyOffset);
  if (std::memcmp(expected.data(), bytes + kSignatureOffset, kSignatureLength) != 0) {
    return SignedXmlVerdict::kWrongSignature;
  }
  return SignedXmlVerdict::kAccepted;
}

std::string signXmlBody(const std::string& secretUtf8, const std::string& body) {
  return "[" + expectedSignature(secretUtf8, body.data(), body.size()) + "]\n" + body;
}
