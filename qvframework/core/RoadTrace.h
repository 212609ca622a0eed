#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The one home of the run's trace (--trace): what the host hands the engine and what the game
// does on its way, one line each, so scripts and people can follow a run. Every kind of line has
// its function here; the formats are listed in the README. Lines are made only while someone
// reads them: a stream is set or a watcher listens (a script's `until trace`).
namespace RoadTrace {

void setStream(std::FILE* stream);
bool isOn();
// Writes one line (without its newline) to the stream and to every watcher.
void line(const std::string& text);

using Watcher = std::function<void(const std::string&)>;
// Returns an id for unwatch.
int32_t watch(Watcher watcher);
void unwatch(int32_t id);

// "screen FROM -> TO TRANSITION music kept|stopped"; screens by number, -1 none; the
// transition by name ("white", "aperture", "immediate").
void screen(int32_t from, int32_t to, const std::string& transition, bool musicKept);
// "loaded LOADING -> TO": the loading screen LOADING (4 or 5) handed over to screen TO
void loaded(int32_t loadingScreen, int32_t to);
// "screen refused FROM -> TO"
void screenRefused(int32_t from, int32_t to);
// "subview SCREEN PATH"
void subview(int32_t screen, const std::string& path);
// "popup shown NAME", "popup closed NAME button ID"
void popupShown(const std::string& name);
void popupClosed(const std::string& name, int32_t button);
// Pack and level 0-based here, 1-based in the line, as the map shows them.
// "level start P-L mode M reason R", "level won P-L stars K score S", "level lost P-L"
void levelStart(int32_t pack, int32_t level, int32_t mode, int32_t reason);
void levelWon(int32_t pack, int32_t level, int32_t stars, int32_t score);
void levelLost(int32_t pack, int32_t level);
// "hub shown P-L": the map opened the level's start hub
void hubShown(int32_t pack, int32_t level);
// "hub tab locked T": a tap on the start hub's locked tab T (0-based) was answered
void hubTabLocked(int32_t tab);
// "node unlocked P-L": the map played a level's unlock
void nodeUnlocked(int32_t pack, int32_t level);
// "energy spent N left"
void energySpent(int32_t left);
// "analytics EVENT key=value..." (parameters in the order given)
void analytics(const std::string& event, const std::vector<std::pair<std::string, std::string>>& parameters = {});
// "ad event N"
void adEvent(int32_t event);
// "sound ID"
void sound(int32_t resourceId);
// "startup state N": the start-up screen's state changed (0 loading, 1 logo, 3 finished)
void startupState(int32_t state);
// "loading wait MS": a loading screen's frame slept MS milliseconds (real-time runs only)
void loadingWait(int32_t milliseconds);
// "quit requested": the game asked to end the program (the quit popup's "Yes")
void quitRequested();
// "share sent|cancelled": the share sheet was sent (by mail) or dismissed
void share(bool sent);
// "intro scene": the intro's scene is built; "intro rope cut": a swipe cut its rope;
// "intro finished": the hero has fallen out of it and the intro ends
void introScene();
void introRopeCut();
void introFinished();
// "movie play NAME" / "movie finished NAME": a full-screen movie starts; it ended (played out,
// tapped away, stopped or not playable), told once
void moviePlay(const std::string& name);
void movieFinished(const std::string& name);
// "video started ID" / "video progress ID F" / "video ad started|completed" / "video closed":
// the full-screen video player began a video; reported how far the current one got (F the
// fraction, two decimals); its pre-roll ad began or ended; it went.
void videoStarted(int64_t videoId);
void videoProgress(int64_t videoId, float fraction);
void videoAd(bool started);
void videoClosed();
// "fetched NAME" / "fetch failed NAME": a file of the content server reached the caches folder, or not
void fetched(const std::string& name, bool ok);
// "server config received seq S" (S empty when the reply has no "seq")
void serverConfigReceived(const std::string& seq);
// "banner config applied hash H" (a feeder configuration took effect), "banner config kept" (a
// reply without one, or a failed request), "banner picture failed" (the download stopped),
// "banner daily pack N stored" (a daily banner's pack is in the caches folder), "banner daily B
// reported" (the feeder took the report that daily banner B was shown)
void bannerConfig(const std::string& event);
// "store config SOURCE": the store's configuration was read from "caches" or "bundle", or "none"
void storeConfig(const std::string& source);
// "store badge N": a store button shows N offers (0: no badge)
void storeBadge(int32_t count);
// The store screen opened from an entry point on a category, and a category page shown.
void storeOpened(const std::string& from, int32_t category, int32_t subCategory);
void storePage(int32_t category, int32_t subCategory);
// The platform store: "store products N" (an answer with N products), "store payment PRODUCT tx
// ID", "store transaction ID PRODUCT STATE" (purchased, failed CODE, deferred, restored) as it is
// delivered, "store finished ID"
void storeProducts(int32_t count);
void storePayment(const std::string& product, const std::string& transaction);
void storeTransaction(const std::string& transaction, const std::string& product, const std::string& state);
void storeFinished(const std::string& transaction);
// What a delivered purchase brought: "purchase granted PRODUCT tx ID WHAT" (WHAT "coins +N" or
// "bundle"), "purchase already granted tx ID", "purchase refused tx ID" (its receipt failed),
// "purchase waiting tx ID no count" (a coin pack whose count is not known yet)
void purchaseGranted(const std::string& product, const std::string& transaction, const std::string& what);
void purchaseAlreadyGranted(const std::string& transaction);
void purchaseRefused(const std::string& transaction);
void purchaseWaiting(const std::string& transaction);
// "achievement ID PERCENT": an achievement's percent went to the game service;
// "achievement banner ID": its banner shows
void achievement(const std::string& id, double percent);
void achievementBanner(const std::string& id);
// "seam NAME CALL"
void seam(const std::string& name, const std::string& call);
// Cloud save: "cloud sync apply|keep" (a synchronisation wrote the merged copy into the
// preferences, or only sent it), "cloud popup" (the player is asked which progress to keep),
// "cloud restored N" (N purchased amounts came back from this device's cloud entry), "cloud
// upload V" (the server took this device's copy as version V), "cloud replaced" (the cloud's
// copy was no dictionary and this device's copy replaces it), "cloud unreachable" (a bad
// answer or none: the copy is kept and sent later)
void cloudSync(bool applied);
void cloudPopup();
void cloudRestored(int32_t amounts);
void cloudUpload(int64_t version);
void cloudReplaced();
void cloudUnreachable();

}  // namespace RoadTrace
