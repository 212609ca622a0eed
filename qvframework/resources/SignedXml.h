#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Signed XML: downloaded configuration whose first line is "[" + 32 lower-case hexadecimal digits
// + "]" holding MD5(secret + body), then one separator byte of any value, then the XML body.
// The secret belongs to the game; the engine only checks and (for the asset tools) writes.

enum class SignedXmlVerdict {
  kAccepted,
  kNoData,          // nothing received: a failed download or a missing file
  kTooShort,        // 34 bytes or fewer: no room for the header and its separator
  kNoHeader,        // byte 0 is not '[' or byte 33 is not ']'
  kWrongSignature,  // the 32 characters are not the digest (upper-case digits and non-hex included)
};

constexpr std::size_t kSignedXmlBodyOffset = 35;

// The body is bytes kSignedXmlBodyOffset to the end when the verdict is kAccepted. The digest is
// taken over the secret and the body as UTF-8 text (the body decoded and encoded again).
SignedXmlVerdict checkSignedXml(const uint8_t* bytes, std::size_t length, const std::string& secretUtf8);

// The signed file for body: "[" digest "]" "\n" body.
std::string signXmlBody(const std::string& secretUtf8, const std::string& body);
