/*
 * Turns events of the running program into single text lines and hands them to an optional stdio
 * stream and to registered callbacks. The event functions first ask isOn, so no text is built
 * while nobody reads; then they compose a line and pass it to line, the one place that delivers.
 * Stream and callbacks are shared by the whole process and used without a lock, so callers have to
 * serialise their calls. The texts are matched by readers outside the program, so changing a word
 * or a space here changes what those readers must look for.
 */
#include "qvframework/core/RoadTrace.h"

#include <map>

namespace RoadTrace {
namespace {

// Borrowed: it is written and flushed here but not closed. Null means no stream output.
std::FILE* traceStream = nullptr;

// The map is built on first use, so a watcher can be registered even during static initialisation
// of another source file.
std::map<int32_t, Watcher>& watchers() {
  static std::map<int32_t, Watcher> all;
  return all;
}

// Shifts both 0-based indexes by one: pack 0, level 4 gives "1-5".
std::string levelName(int32_t pack, int32_t level) { return std::to_string(pack + 1) + "-" + std::to_string(level + 1); }

}  // namespace

// Pass null before closing the current stream, or the next line would write to a closed FILE.
void setStream(std::FILE* stream) { traceStream = stream; }

bool isOn() { return traceStream || !watchers().empty(); }

// Works without an isOn test of its own: with no stream and no watchers it does nothing. The
// stream comes first, so a watcher reacting to a line finds it already written.
void line(const std::string& text) {
  if (traceStream) {
    std::fputs(text.c_str(), traceStream);
    std::fputc('\n', traceStream);
    // Flushed per line so that a process following the output sees it at once and an abort does
    // not lose it in the buffer.
    std::fflush(traceStream);
  }
  // A watcher may unwatch itself while it hears the line.
  const std::map<int32_t, Watcher> current = watchers();
  // Runs over the copy in ascending id order, so a watcher removed during the round still hears
  // this line, and one added hears only later ones. A watcher that traces something itself
  // re-enters line: it hears its own new line too, so it must stop at some point, and watchers
  // with higher ids get the inner line before the outer one.
  for (const auto& entry : current) entry.second(text);
}

// The watcher must hold a callable, since calling an empty std::function throws. Ids start at 1
// and are not reused after unwatch, so an old id cannot remove a newer watcher.
int32_t watch(Watcher watcher) {
  static int32_t lastId = 0;
  watchers()[++lastId] = std::move(watcher);
  return lastId;
}

// An unknown or already removed id is ignored.
void unwatch(int32_t id) { watchers().erase(id); }

void screen(int32_t from, int32_t to, const std::string& transition, bool musicKept) {
  if (!isOn()) return;
  line("screen " + std::to_string(from) + " -> " + std::to_string(to) + " " + transition + " music " +
       (musicKept ? "kept" : "stopped"));
}

void screenRefused(int32_t from, int32_t to) {
  if (isOn()) line("screen refused " + std::to_string(from) + " -> " + std::to_string(to));
}

void subview(int32_t screen, const std::string& path) {
  if (isOn()) line("subview " + std::to_string(screen) + " " + path);
}

void achievement(const std::string& id, double percent) {
  if (!isOn()) return;
  char number[32];
  // %g drops trailing zeros and keeps six significant digits: 50.0 becomes "50" and 33.333333
  // becomes "33.3333", where std::to_string would give "50.000000".
  std::snprintf(number, sizeof(number), "%g", percent);
  line("achievement " + id + " " + number);
}

void achievementBanner(const std::string& id) {
  if (isOn()) line("achievement banner " + id);
}

void popupShown(const std::string& name) {
  if (isOn()) line("popup shown " + name);
}

void popupClosed(const std::string& name, int32_t button) {
  if (isOn()) line("popup closed " + name + " button " + std::to_string(button));
}

void levelStart(int32_t pack, int32_t level, int32_t mode, int32_t reason) {
  if (!isOn()) return;
  line("level start " + levelName(pack, level) + " mode " + std::to_string(mode) + " reason " + std::to_string(reason));
}

void levelWon(int32_t pack, int32_t level, int32_t stars, int32_t score) {
  if (!isOn()) return;
  line("level won " + levelName(pack, level) + " stars " + std::to_string(stars) + " score " + std::to_string(score));
}

void levelLost(int32_t pack, int32_t level) {
  if (isOn()) line("level lost " + levelName(pack, level));
}

void analytics(const std::string& event, const std::vector<std::pair<std::string, std::string>>& parameters) {
  if (!isOn()) return;
  std::string text = "analytics " + event;
  // Values go in unquoted, so splitting the line at spaces works only while they contain none. The
  // pairs level/3 and stars/2 add " level=3 stars=2"; an empty list leaves just the event.
  for (const auto& parameter : parameters) text += " " + parameter.first + "=" + parameter.second;
  line(text);
}

void adEvent(int32_t event) {
  if (isOn()) line("ad event " + std::to_string(event));
}

void sound(int32_t resourceId) {
  if (isOn()) line("sound " + std::to_string(resourceId));
}

void loaded(int32_t loadingScreen, int32_t to) {
  if (isOn()) line("loaded " + std::to_string(loadingScreen) + " -> " + std::to_string(to));
}

void startupState(int32_t state) {
  if (isOn()) line("startup state " + std::to_string(state));
}

void loadingWait(int32_t milliseconds) {
  if (isOn()) line("loading wait " + std::to_string(milliseconds));
}

void quitRequested() {
  if (isOn()) line("quit requested");
}

void share(bool sent) {
  if (isOn()) line(sent ? "share sent" : "share cancelled");
}

void hubShown(int32_t pack, int32_t level) {
  if (isOn()) line("hub shown " + levelName(pack, level));
}

// The tab is printed as passed, 0-based, unlike pack and level, which levelName shifts.
void hubTabLocked(int32_t tab) {
  if (isOn()) line("hub tab locked " + std::to_string(tab));
}

void nodeUnlocked(int32_t pack, int32_t level) {
  if (isOn()) line("node unlocked " + levelName(pack, level));
}

void energySpent(int32_t left) {
  if (isOn()) line("energy spent " + std::to_string(left) + " left");
}

void introScene() {
  if (isOn()) line("intro scene");
}

void introRopeCut() {
  if (isOn()) line("intro rope cut");
}

void introFinished() {
  if (isOn()) line("intro finished");
}

void storeProducts(int32_t count) {
  if (isOn()) line("store products " + std::to_string(count));
}

void storePayment(const std::string& product, const std::string& transaction) {
  if (isOn()) line("store payment " + product + " tx " + transaction);
}

// Takes the transaction before the product, the reverse of storePayment and purchaseGranted. All
// are strings, so the compiler does not notice swapped arguments.
void storeTransaction(const std::string& transaction, const std::string& product, const std::string& state) {
  if (isOn()) line("store transaction " + transaction + " " + product + " " + state);
}

void storeFinished(const std::string& transaction) {
  if (isOn()) line("store finished " + transaction);
}

// The last argument is written as given, so the caller supplies the complete wording, such as
// "bundle".
void purchaseGranted(const std::string& product, const std::string& transaction, const std::string& what) {
  if (isOn()) line("purchase granted " + product + " tx " + transaction + " " + what);
}

void purchaseAlreadyGranted(const std::string& transaction) {
  if (isOn()) line("purchase already granted tx " + transaction);
}

void purchaseRefused(const std::string& transaction) {
  if (isOn()) line("purchase refused tx " + transaction);
}

void purchaseWaiting(const std::string& transaction) {
  if (isOn()) line("purchase waiting tx " + transaction + " no count");
}

void moviePlay(const std::string& name) {
  if (isOn()) line("movie play " + name);
}

void movieFinished(const std::string& name) {
  if (isOn()) line("movie finished " + name);
}

void videoStarted(int64_t videoId) {
  if (isOn()) line("video started " + std::to_string(videoId));
}

void videoProgress(int64_t videoId, float fraction) {
  if (!isOn()) return;
  char text[32];
  // Rounds to two decimals: 0.456 prints "0.46", and 0.996 already prints "1.00", so "1.00" alone
  // does not prove that the end was reached.
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(fraction));
  line("video progress " + std::to_string(videoId) + " " + text);
}

void videoAd(bool started) {
  if (isOn()) line(started ? "video ad started" : "video ad completed");
}

void videoClosed() {
  if (isOn()) line("video closed");
}

void seam(const std::string& name, const std::string& call) {
  if (isOn()) line("seam " + name + " " + call);
}

void cloudSync(bool applied) {
  if (isOn()) line(applied ? "cloud sync apply" : "cloud sync keep");
}

void cloudPopup() {
  if (isOn()) line("cloud popup");
}

void cloudRestored(int32_t amounts) {
  if (isOn()) line("cloud restored " + std::to_string(amounts));
}

void cloudUpload(int64_t version) {
  if (isOn()) line("cloud upload " + std::to_string(version));
}

void cloudReplaced() {
  if (isOn()) line("cloud replaced");
}

void cloudUnreachable() {
  if (isOn()) line("cloud unreachable");
}

void fetched(const std::string& name, bool ok) {
  // The parentheses matter: + binds tighter than ?:, so without them the name would be appended
  // only to the failure text.
  if (isOn()) line((ok ? "fetched " : "fetch failed ") + name);
}

void serverConfigReceived(const std::string& seq) {
  // An empty seq still yields a line, ending in "seq" and a space.
  if (isOn()) line("server config received seq " + seq);
}

// Adds just the first word; the event carries the rest, so "config kept" becomes "banner config
// kept".
void bannerConfig(const std::string& event) {
  if (isOn()) line("banner " + event);
}

void storeConfig(const std::string& source) {
  if (isOn()) line("store config " + source);
}

void storeBadge(int32_t count) {
  if (isOn()) line("store badge " + std::to_string(count));
}

// Both numbers are printed unshifted, in the same order as in storePage, so the two lines can be
// compared directly.
void storeOpened(const std::string& from, int32_t category, int32_t subCategory) {
  if (isOn()) line("store open " + from + " " + std::to_string(category) + " " + std::to_string(subCategory));
}

void storePage(int32_t category, int32_t subCategory) {
  if (isOn()) line("store page " + std::to_string(category) + " " + std::to_string(subCategory));
}

}  // namespace RoadTrace
