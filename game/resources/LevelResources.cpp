/*
 * Works out which resource ids a level needs from a compact text table. Each letter stands for a
 * group of ids, and each pack's row gives the letters of its levels in order. The first call to
 * levelResourceList expands all rows into fixed-size lists ended by -1, and later calls only index
 * into them. Krel2ResourceMgr walks these lists to filter what it queues.
 */
#include "game/resources/LevelResources.h"

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Resources that go together: an object kind of the levels and the pictures and sounds it uses.
const std::map<char, std::vector<int32_t>>& groups() {
  static const std::map<char, std::vector<int32_t>> table = {
      {'A', {7}},
      {'B', {13, 250, 251}},
      {'C', {28, 29, 255, 256, 257, 258}},
      {'D', {38, 259, 260, 261}},
      {'E', {39, 262, 263, 264}},
      {'F', {90, 303, 304, 305}},
      {'G', {102, 287, 288, 289, 290}},
      {'H', {103, 319, 320}},
      {'I', {121}},
      {'J', {142, 17, 265}},
      {'K', {168}},
      {'L', {169}},
      {'M', {177, 43, 300, 301, 302}},
      {'N', {228, 94, 286, 285}},
      {'O', {248, 322, 323, 321}},
      {'P', {249, 330, 331}},
  };
  return table;
}

// The groups of each level, levels separated by ';' ("-": nothing).
const char* const kPackGroups[kLevelPacks] = {
    "J;-;P;P;-;-;P;-;P;JLE;LE;PLE;LEP;P;IFP;IF;PIF;LEP;PIFLE;IFLE;P;PLE;PIF;LEPIF",
    "JKC;KC;KC;KC;KCLE;PKCIF;IFKC;A;AIFKC;KCA;KC;A;PKC;O;OIFLE;KCOIF;KCP;KCA;PKCO;KC;AKCP;KCP;PLEKC;KCAIF",
    "JKDP;KDP;KDPIF;KD;IFPKD;PKDLE;KDIF;M;MIF;MPI;KCMAO;M;KDC;OKDC;MKD;PMKCLE;PILEKD;OM;PKDIF;PKCDIFO;KDPO;KCDMIF;"
    "PIFKDO;KCPDLE",
    "JLG;PILG;LG;LGPI;PLGKDI;PLGIF;LGO;PLGKDM;LGP;LGPA;PLGIF;IPH;HPI;LGPHI;HPILGM;HPILGKDF;KCLGHPI;LGMHPIE;PLG;LGMO;"
    "LGEPI;PLEG;LGPI;PILEG",
    "JKB;KBO;KDBIF;PILGFKB;LGOKB;KBM;PIKB;PHIFKB;PIFKB;KBLEIFHP;PLEAKB;KBMOIF;HPILGKB;LGPIHKBM;KBIFC;MKB;PIKBM;KBHLGIP;"
    "PILGHKB;PIHMKB;PIHKB;KBCLE;PIFKD;LGPIFKB",
    "JN;LEN;HPNI;NKC;KBNIF;N;NPIKBH;IPNO;NKBCA;PLGNKB;NLG;PINHO;NKB;NPIAO;KDN;PNKBLGE;PNIF;PINLEF;OHPIFN;NMHPIA;NIF;"
    "PINF;PIHNKC;PNLE",
};

using LevelList = std::array<int32_t, kMaxLevelResources + 1>;

// Level 9 of pack 0 is "JLE", which becomes 142, 17, 265, 169, 39, 262, 263, 264 and then -1. The
// order follows the letters.
std::vector<LevelList> buildTable() {
  std::vector<LevelList> table(static_cast<std::size_t>(kLevelPacks * kLevelsPerPack));
  for (int32_t pack = 0; pack < kLevelPacks; ++pack) {
    const std::string row = kPackGroups[pack];
    std::size_t from = 0;
    for (int32_t level = 0; level < kLevelsPerPack; ++level) {
      // The last level has no ';' after it, so find gives npos and the row's size serves as its
      // end.
      const std::size_t to = std::min(row.find(';', from), row.size());
      LevelList& list = table[static_cast<std::size_t>(pack * kLevelsPerPack + level)];
      std::size_t n = 0;
      for (std::size_t i = from; i < to; ++i) {
        auto group = groups().find(row[i]);
        // Characters without a group are skipped, which is how "-" yields an empty list.
        if (group == groups().end()) continue;
        for (int32_t id : group->second) {
          // Ids past the limit are dropped. The array has one slot more than the limit, so the
          // closing -1 fits even in a full list.
          if (n < static_cast<std::size_t>(kMaxLevelResources)) list[n++] = id;
        }
      }
      list[n] = -1;
      from = to + 1;
    }
  }
  return table;
}

}  // namespace

const int32_t* levelResourceList(int32_t pack, int32_t level) {
  // Built once and never changed, so the returned pointers stay valid and callers must not free
  // them.
  static const std::vector<LevelList> table = buildTable();
  static const int32_t kNone[] = {-1};
  if (pack < 0 || pack >= kLevelPacks || level < 0 || level >= kLevelsPerPack) return kNone;
  // Packs lie one after another: pack 1, level 2 is entry 26.
  return table[static_cast<std::size_t>(pack * kLevelsPerPack + level)].data();
}
