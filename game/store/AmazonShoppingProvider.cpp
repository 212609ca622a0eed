/*
 * Decides whether merchandise is offered on this device and turns a new server edition into a
 * download. A received configuration is parsed into product ids and countries; the provider is
 * then told, checks the device's country and hands the ids to the Service, whose picture news it
 * passes on to the screens. Both singletons are restarted through stale flags that begin true, so
 * first use and use after a reset take the same path.
 */
#include "game/store/AmazonShoppingProvider.h"

#include <algorithm>

#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

namespace {

// Set when the next instance() starts again from the stored state (tests).
bool& configStale() {
  static bool stale = true;
  return stale;
}

bool& providerStale() {
  static bool stale = true;
  return stale;
}

QvString* qs(const char* text) { return QvString::createWithUtf8(text, -1); }

// A missing attribute reads as an empty string, so callers that must tell the two apart ask
// hasAttribute() first.
std::string attribute(XMLNode* node, const char* name) {
  QvString* value = node->getAttribute(qs(name));
  return value ? value->toStdString() : std::string();
}

}  // namespace

AmazonShoppingConfig* AmazonShoppingConfig::instance() {
  // Never destroyed: the configuration manager keeps it as a consumer.
  static AmazonShoppingConfig* config = new AmazonShoppingConfig();
  // The blank object is assigned into the existing one, so its address stays good for whoever
  // holds it. The assignment also drops the delegate, which is why start() sets it again after
  // calling instance().
  if (configStale()) {
    configStale() = false;
    *config = AmazonShoppingConfig();
    config->apply(ServerConfigManager::instance()->getConfig(), true);
  }
  return config;
}

void AmazonShoppingConfig::resetInstance() { configStale() = true; }

// The initial pass loads the lists whatever edition is stored, and neither writes the edition nor
// calls the delegate. Later passes stop early when the edition equals the stored one.
void AmazonShoppingConfig::apply(XMLNode* root, bool initial) {
  XMLNode* section = root ? root->findChild(qs("krel2_amazon_shopping"), true) : nullptr;
  if (!section || !section->hasAttribute(qs("edition"))) return;
  QvString* edition = section->getAttribute(qs("edition"));
  Preferences* prefs = Preferences::sharedInstance;
  if (!initial) {
    QvString* stored = prefs ? prefs->getString(PREFS_AMAZON_SHOPPING_EDITION) : nullptr;
    if (stored && stored->isEqualToString(edition)) return;
    if (prefs) prefs->setString(edition, PREFS_AMAZON_SHOPPING_EDITION, false);
  }
  XMLNode* products = section->findChild(qs("products"), false);
  XMLNode* countries = section->findChild(qs("country_codes"), false);
  if (!products || !countries) return;
  hasLists_ = true;
  countryCodes_.clear();
  productIds_.clear();
  // With "all" the country list stays empty and evaluate() goes by the flag alone.
  allCountries_ = attribute(countries, "param") == "all";
  if (!allCountries_) {
    for (XMLNode* country : *countries->children) {
      if (country->hasAttribute(qs("val"))) countryCodes_.push_back(attribute(country, "val"));
    }
  }
  for (XMLNode* product : *products->children) {
    if (product->hasAttribute(qs("id"))) productIds_.push_back(attribute(product, "id"));
  }
  if (!initial && delegate_) delegate_->onAmazonShoppingConfigChanged(this);
}

AmazonShoppingProvider* AmazonShoppingProvider::instance() {
  // Never destroyed: the screens' listeners leave it as they go, whenever that is.
  static AmazonShoppingProvider* provider = new AmazonShoppingProvider();
  // The flag is cleared before start(), so a nested call to instance() would get this provider
  // rather than start it again. Registered delegates survive a restart.
  if (providerStale()) {
    providerStale() = false;
    provider->start();
  }
  return provider;
}

void AmazonShoppingProvider::resetInstance() {
  amazon_shopping::Service::resetInstance();
  AmazonShoppingConfig::resetInstance();
  providerStale() = true;
}

void AmazonShoppingProvider::start() {
  available_ = false;
  Preferences* prefs = Preferences::sharedInstance;
  // The tooltip preference has three values here: 0 not set up yet, 1 to be shown, 2 dismissed.
  // Only 0 is raised to 1, so a dismissal outlasts a restart.
  if (prefs && prefs->getInt(PREFS_AMAZON_SHOPPING_SHOW_TOOLTIP) == 0) prefs->setInt(1, PREFS_AMAZON_SHOPPING_SHOW_TOOLTIP, false);
  amazon_shopping::Service::instance()->setDelegate(this);
  AmazonShoppingConfig* config = AmazonShoppingConfig::instance();
  config->setDelegate(this);
  evaluate(config, true);
}

// The initial evaluation only settles availability; the products then come from the Service's
// cache. A request is made just for a changed configuration that applies here and names at least
// one product.
void AmazonShoppingProvider::evaluate(AmazonShoppingConfig* config, bool initial) {
  if (!config->isValid()) {
    available_ = false;
    return;
  }
  const std::string country = QvNative::getCountryCode()->toStdString();
  const std::vector<std::string>& codes = config->getCountryCodes();
  // The comparison is exact, including letter case: "US" does not match a listed "us".
  available_ = config->isForAllCountries() || std::find(codes.begin(), codes.end(), country) != codes.end();
  if (initial || !available_ || config->getProductIds().empty()) return;
  // A new edition brings back a dismissed tooltip (2 becomes 1), though shouldShowTooltip() still
  // waits for a product to exist.
  if (Preferences* prefs = Preferences::sharedInstance) prefs->setInt(1, PREFS_AMAZON_SHOPPING_SHOW_TOOLTIP, false);
  amazon_shopping::Service::instance()->requestProducts(config->getProductIds());
}

bool AmazonShoppingProvider::isAvailable() const { return available_ && !getProducts().empty(); }

const std::vector<amazon_shopping::ProductInfo>& AmazonShoppingProvider::getProducts() const {
  return amazon_shopping::Service::instance()->getProducts();
}

bool AmazonShoppingProvider::shouldShowTooltip() const {
  Preferences* prefs = Preferences::sharedInstance;
  return isAvailable() && prefs && prefs->getInt(PREFS_AMAZON_SHOPPING_SHOW_TOOLTIP) == 1;
}

void AmazonShoppingProvider::hideTooltip() {
  if (Preferences* prefs = Preferences::sharedInstance) prefs->setInt(2, PREFS_AMAZON_SHOPPING_SHOW_TOOLTIP, true);
}

void AmazonShoppingProvider::saveCache() { amazon_shopping::Service::instance()->saveCache(); }

void AmazonShoppingProvider::resumeDownloads() { amazon_shopping::Service::instance()->startNextRequest(); }

// A delegate added during the round is not in the copy and first hears the next update.
void AmazonShoppingProvider::onProductUpdated(amazon_shopping::Service*, const amazon_shopping::ProductInfo& product) {
  // A delegate may leave while it hears: each one still listed hears once.
  const std::set<AmazonShoppingProviderDelegate*> hearing = delegates_;
  for (AmazonShoppingProviderDelegate* delegate : hearing) {
    if (delegates_.count(delegate)) delegate->onProductUpdated(this, product);
  }
}

void AmazonShoppingProvider::setProducts(std::vector<amazon_shopping::ProductInfo> products) {
  amazon_shopping::Service::instance()->setProducts(std::move(products));
  // Country and configuration are bypassed until the next evaluation, but an empty list still
  // makes isAvailable() false.
  available_ = true;
}
