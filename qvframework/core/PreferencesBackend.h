#pragma once

#include <cstdint>

class QvString;

// The bridge from the preferences store to the platform's user defaults. Every setter and
// removal synchronises the platform store afterwards when its last argument is true.
namespace QvNative {
namespace PreferencesBackend {

void setInt(int32_t value, const QvString* key, bool sync);
void setInt64(int64_t value, const QvString* key, bool sync);
void setFloat(float value, const QvString* key, bool sync);
void setDouble(double value, const QvString* key, bool sync);
void setBool(bool value, const QvString* key, bool sync);
void setString(const QvString* value, const QvString* key, bool sync);
void remove(const QvString* key, bool sync);
void removeAll(bool sync);
// Absent keys read as 0, 0.0, false and null.
int32_t getInt(const QvString* key);
int64_t getInt64(const QvString* key);
float getFloat(const QvString* key);
double getDouble(const QvString* key);
bool getBool(const QvString* key);
QvString* getString(const QvString* key);
// Whether the platform store holds the key.
bool contains(const QvString* key);
bool synchronize();

}  // namespace PreferencesBackend
}  // namespace QvNative
