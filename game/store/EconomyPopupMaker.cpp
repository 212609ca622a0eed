#include "game/store/EconomyPopupMaker.h"

namespace {

EconomyPopupMaker* installedMaker = nullptr;

}  // namespace

void EconomyPopupMaker::install(EconomyPopupMaker* maker) { installedMaker = maker; }
EconomyPopupMaker* EconomyPopupMaker::installed() { return installedMaker; }
