#pragma once

// The secret mixed into the signature line of the game's signed configuration files (the store,
// the missions and achievements configurations, the world map document): the first line is
// "[" + MD5(secret + body) + "]". The asset tool signs the bundle's copies with it and the
// configuration readers hand it to the signed-XML loader; the server signs its copies with the
// same text. 32 letters and digits.
namespace Krel2 {

constexpr char kConfigSigningSecret[] = "k2Qv7mTz4RcW9pLx3NbH8dYs6FgJ1aEu";

}  // namespace Krel2
