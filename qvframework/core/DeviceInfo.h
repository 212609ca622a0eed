#pragma once

class QvString;

// Answers about the device and the installation.
namespace QvNative {

// The first of the user's preferred languages, lower-cased ("en", "pt"); null when none is known.
QvString* getPreferredLanguage();

}  // namespace QvNative
