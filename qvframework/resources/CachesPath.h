#pragma once

class QvString;

// The path of a file called name in the caches directory (Platform::cachesDirectory), or null
// when name is not a plain file name (empty, ".", "..", or holding a '/' or a zero), so that names taken
// from downloaded lists can never place a file outside that directory.
QvString* cachesPathForName(const QvString* name);
