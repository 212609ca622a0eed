#pragma once

#include "game/map/GraphNode.h"
#include "game/progress/Rewards.h"
#include "qvframework/ui/Popup.h"

class ChestNode;

// The map screen's side of a chest.
class ChestNodeDelegate {
 public:
  virtual ~ChestNodeDelegate() = default;
  // The chest has finished appearing.
  virtual void onChestOpened(ChestNode* node) = 0;
  virtual void onChestRewardRecieved(ChestNode* node, const Rewards::Result& reward) = 0;
  virtual void onChestPopupClosed(ChestNode* node) = 0;
  virtual bool canInteract(ChestNode* node) = 0;
};

// A reward on the road that does not block it. State 0 hidden, 1 due to appear, 2 shown and
// closed, 3 opened.
class ChestNode : public GraphNode, public PopupDelegate {
 public:
  explicit ChestNode(XMLNode* item);

  int32_t getState() const;
  // 0 small, 1 medium, 2 big.
  int32_t getSize() const { return size_; }
  // A hidden chest becomes due to appear; the unlock always passes on to every child.
  void unlock() override;
  void resetState() override;
  void processInQueue(ProcessingQueue* queue) override;
  void finishAppear();
  // A tap on the chest: opens it when the map lets the player act and the chest is shown closed.
  void onElementPressed();
  // Draws a reward from the table of the chest's size, grants it and shows the gift popup; only
  // a shown, closed chest opens.
  void open();

  void popupClosePressed(Popup*) override {}
  void popupCustomButtonPressed(Popup*, int32_t) override {}
  void popupClosed(Popup* popup) override;
  void setDelegate(ChestNodeDelegate* delegate) { delegate_ = delegate; }
  ChestNodeDelegate* getDelegate() const { return delegate_; }
  // The preference of the state; cloud save carries it.
  QvString* stateKey() const;

 protected:
  GraphElement* createElement() override;

 private:
  int32_t size_ = 0;
  ChestNodeDelegate* delegate_ = nullptr;
};
