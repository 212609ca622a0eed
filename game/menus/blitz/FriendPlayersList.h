#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/menus/blitz/BlitzLists.h"

class FacebookPlayer;

class FriendPlayersListDelegate {
 public:
  virtual ~FriendPlayersListDelegate() = default;
  virtual void onFriendSelected(FacebookPlayer* friendPlayer) = 0;
  virtual void onPlayerSelected(const Blitz::Player& player) = 0;
  virtual void onInviteSelected() = 0;
};

// Whom a new match may be against: the invite row, social friends, recent opponents and random
// players, highest priority first.
namespace FriendsList {

class Entry {
 public:
  virtual ~Entry() = default;
  virtual int32_t getPriority() const = 0;
  virtual AnimatedButtonEx* createButton() const = 0;
  virtual void onSelected(FriendPlayersListDelegate* delegate) const = 0;
  virtual bool isFriend() const { return false; }
  // The same person: equal social ids (not empty), or equal valid player ids.
  bool isSameAs(const Entry& other) const;

  std::string socialId;
  int64_t playerId = -1;
};

class InviteEntry : public Entry {
 public:
  InviteEntry() { playerId = 0; }
  int32_t getPriority() const override { return INT32_MAX; }
  AnimatedButtonEx* createButton() const override;
  void onSelected(FriendPlayersListDelegate* delegate) const override;
};

class FriendEntry : public Entry {
 public:
  explicit FriendEntry(FacebookPlayer* friendPlayer);
  int32_t getPriority() const override;
  AnimatedButtonEx* createButton() const override;
  void onSelected(FriendPlayersListDelegate* delegate) const override;
  bool isFriend() const override { return true; }
  FacebookPlayer* const friendPlayer;  // owned by the social network manager
};

class OpponentEntry : public Entry {
 public:
  explicit OpponentEntry(const Blitz::Player& opponent);
  int32_t getPriority() const override { return player.winCount < -1 ? -1 : player.winCount; }
  AnimatedButtonEx* createButton() const override;
  void onSelected(FriendPlayersListDelegate* delegate) const override;
  const Blitz::Player player;
};

class RandomOpponentEntry : public OpponentEntry {
 public:
  using OpponentEntry::OpponentEntry;
  int32_t getPriority() const override { return INT32_MIN; }
  AnimatedButtonEx* createButton() const override;
  void onSelected(FriendPlayersListDelegate* delegate) const override;
};

using Entries = std::vector<std::unique_ptr<Entry>>;
constexpr std::size_t kMaxRecentOpponents = 10;
// The rows over the provider's lists as they are now and the social network's friends.
Entries buildEntries(const std::vector<Blitz::Game>& active, const std::vector<Blitz::Game>& archived,
                     const std::vector<Blitz::Player>& players);

}  // namespace FriendsList

class FriendPlayersList : public BlitzItemsList, public BlitzDataProviderDelegate {
 public:
  static FriendPlayersList* create();
  FriendPlayersList* init() override;
  void dealloc() override;
  void setDelegate(FriendPlayersListDelegate* listDelegate) { delegate_ = listDelegate; }
  // Every row bounces once more.
  void bounceButtons();
  const FriendsList::Entries& entries() const { return entries_; }

  int32_t getItemsCount() const override { return static_cast<int32_t>(entries_.size()); }
  BaseElement* createItem(int32_t index) override;
  void onButtonPressed(int32_t index) override;
  void onActiveGamesChanged(BlitzDataProvider* provider, const std::vector<Blitz::Game>& games) override;
  void onPlayersChanged(BlitzDataProvider* provider, const std::vector<Blitz::Player>& players) override;

 private:
  void refreshEntries();

  FriendPlayersListDelegate* delegate_ = nullptr;
  std::vector<AnimatedButtonEx*> rowButtons_;  // children of the items box
  FriendsList::Entries entries_;
};
