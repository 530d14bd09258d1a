#pragma once
// The item bookkeeping the hand-made layouts share: a list of entries, each owning one
// QLayoutItem (in `item`) beside the layout's own per-item settings. The layout deletes its
// items when it goes; takeAt hands an item back and forgets its entry.
#include <QLayout>
#include <QList>

namespace tesmara {

template <typename Entry>
class EntryListLayout : public QLayout {
 public:
  using QLayout::QLayout;
  ~EntryListLayout() override {
    for (const Entry& e : entries_) delete e.item;
  }

  QLayoutItem* itemAt(int index) const override {
    return index >= 0 && index < entries_.size() ? entries_[index].item : nullptr;
  }
  QLayoutItem* takeAt(int index) override {
    if (index < 0 || index >= entries_.size()) return nullptr;
    QLayoutItem* item = entries_[index].item;
    entries_.removeAt(index);
    invalidate();
    return item;
  }
  int count() const override { return static_cast<int>(entries_.size()); }

 protected:
  QList<Entry> entries_;
};

}  // namespace tesmara
