#pragma once

#include <cstdint>

#include "qvframework/resources/ResourceRecords.h"

class QvString;

// Reading a resource table with its length: an id outside the table finds nothing instead of
// reading past its end.

// The variant a loader uses for `id`: its only record when it has one, whatever the class;
// else the first record of askedClass (0 asks for currentClass), else the first record of
// each class of fallbackClasses in order (0-terminated; null for none), else the first
// record. False, and *out untouched, when id lies outside the table.
bool chooseResourceVariant(const ResourceTableEntry* table, int32_t count, int32_t id, int32_t askedClass,
                           int32_t currentClass, const int32_t* fallbackClasses, ResourceVariant* out);

// The first id whose first record is named `name`; records without a name never match.
// -1 when none does or name is null.
int32_t indexOfResourceFileName(const ResourceTableEntry* table, int32_t count, const QvString* name);
