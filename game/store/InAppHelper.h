#pragma once

#include <string>

// What hears the end of a purchase or a restore.
class InAppPurchaseDelegate {
 public:
  virtual ~InAppPurchaseDelegate() = default;
  virtual void purchaseSucceeded(const std::string& product) = 0;
  virtual void purchaseFailed(const std::string& product, const std::string& error) = 0;
  virtual void restoreFinished() {}
  virtual void restoreFailed(const std::string& /*error*/) {}
};

// The purchases through the platform store. No platform store exists here: every purchase and
// every restore fails at once with a message, so nothing waits for an answer.
class InAppHelper {
 public:
  static constexpr const char* kNoStore = "the store is not available on this device";

  static InAppHelper* instance();
  void initPurchases();
  void buy(const std::string& product, InAppPurchaseDelegate* delegate);
  void restorePurchases(InAppPurchaseDelegate* delegate);
};
