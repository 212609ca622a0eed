/*
 * Keeps one process-wide service pointer; installing replaces it without retaining or releasing
 * either service.
 */
#include "qvframework/core/MediaServices.h"

namespace QvF {

namespace {
SoundService* installedSound = nullptr;
}  // namespace

void installSoundService(SoundService* service) { installedSound = service; }

SoundService* installedSoundService() { return installedSound; }

}  // namespace QvF
