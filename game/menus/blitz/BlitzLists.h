#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzGame.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/BaseElement.h"

class AnimatedButtonEx;
class Image;
class QvString;
class ScrollableContainer;
class VBox;

// A framed, scrolling list of Blitz rows under a title plate. The kinds say how many rows
// there are and build each one.
class BlitzItemsList : public BaseElement, public ButtonDelegate {
 public:
  // As wide as the screen, 400 high; built at once.
  BlitzItemsList* initWithTitle(QvString* listTitle);
  void dealloc() override;
  // The screens call it once they have placed the list.
  void setHeight(float h);
  virtual void build();
  virtual int32_t getItemsCount() const = 0;
  virtual BaseElement* createItem(int32_t index) = 0;

  QvString* title = nullptr;  // retained
  Image* background = nullptr;
  BaseElement* header = nullptr;
  BaseElement* footer = nullptr;
  VBox* itemsBox = nullptr;
  ScrollableContainer* scroll = nullptr;

 protected:
  // The rows again, from the data as they are now.
  void rebuild();
};

class ActiveGamesListDelegate {
 public:
  virtual ~ActiveGamesListDelegate() = default;
  virtual void onGameSelected(const Blitz::Game& game) = 0;
};

// The running matches, as the data provider had them when the list was made. Without network
// (once the tutorial is behind the player) only the connection message shows.
class ActiveGamesList : public BlitzItemsList {
 public:
  static ActiveGamesList* create();
  ActiveGamesList* init() override;
  void setDelegate(ActiveGamesListDelegate* listDelegate) { delegate_ = listDelegate; }
  // The row of the match; null when none.
  AnimatedButtonEx* getItemForGame(int64_t gameId) const;
  int32_t getMyTurnCount() const { return myTurnCount_; }
  int32_t getWaitingCount() const { return waitingCount_; }
  // The reward rows idle, each from its own random phase, so that they do not move in step.
  void startIdleAnimations();
  void stopIdleAnimations();

  void build() override;
  int32_t getItemsCount() const override { return static_cast<int32_t>(games_.size()); }
  BaseElement* createItem(int32_t index) override;
  void onButtonPressed(int32_t index) override;
  const std::vector<Blitz::Game>& games() const { return games_; }

 private:
  ActiveGamesListDelegate* delegate_ = nullptr;
  std::vector<Blitz::Game> games_;
  int32_t myTurnCount_ = 0, waitingCount_ = 0;
  std::map<int32_t, AnimatedButtonEx*> rows_;  // not retained: children of the items box
  std::vector<BaseElement*> idleElements_;
};

class HistoryGamesListDelegate {
 public:
  virtual ~HistoryGamesListDelegate() = default;
  virtual void onCompletedGameRestartPressed(const Blitz::Game& game) = 0;
};

// The finished matches, newest first as the provider keeps them, with the tutorial match last
// once it was played; 30 rows at most.
class HistoryGamesList : public BlitzItemsList, public BlitzDataProviderDelegate {
 public:
  static constexpr int32_t kMaxRows = 30;
  static HistoryGamesList* create();
  HistoryGamesList* init() override;
  void dealloc() override;
  void setDelegate(HistoryGamesListDelegate* listDelegate) { delegate_ = listDelegate; }

  int32_t getItemsCount() const override;
  BaseElement* createItem(int32_t index) override;
  void onButtonPressed(int32_t index) override;
  // Refills from the provider's finished matches and builds again.
  void onArchivedGamesChanged(BlitzDataProvider* provider, const std::vector<Blitz::Game>& archived) override;

 private:
  const Blitz::Game& gameAt(int32_t index) const;

  HistoryGamesListDelegate* delegate_ = nullptr;
  std::vector<Blitz::Game> games_;
  Blitz::Game tutorialGame_;
  bool tutorialShown_ = false;
};
