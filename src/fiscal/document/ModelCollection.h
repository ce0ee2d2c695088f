#pragma once
// Owning list of the document model: every item is a heap object owned by the
// list, so a reference returned by Add/New/Items stays valid while other items
// are appended. Copying a list copies every item (deep); the copy shares
// nothing with its source.
//
// Include as: #include "fiscal/document/ModelCollection.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace morvela::fiscal {

// Gives a model group Assign(source): a deep copy of every
// property (the group's copy assignment does the work).
template <class Derived>
struct TModelGroup {
  void Assign(const Derived& source) { static_cast<Derived&>(*this) = source; }

  bool operator==(const TModelGroup&) const = default;
};

template <class T>
class TModelCollection {
 public:
  using ItemType = T;

  // Walks the items themselves (T&), not the owning pointers.
  template <class Base, class Ref>
  class BasicIterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = std::remove_reference_t<Ref>*;
    using reference = Ref;

    BasicIterator() = default;
    explicit BasicIterator(Base it) : it_(it) {}
    reference operator*() const { return **it_; }
    pointer operator->() const { return it_->get(); }
    BasicIterator& operator++() {
      ++it_;
      return *this;
    }
    BasicIterator operator++(int) {
      BasicIterator old = *this;
      ++it_;
      return old;
    }
    friend bool operator==(const BasicIterator& a, const BasicIterator& b) { return a.it_ == b.it_; }

   private:
    Base it_{};
  };
  using iterator = BasicIterator<typename std::vector<std::unique_ptr<T>>::iterator, T&>;
  using const_iterator = BasicIterator<typename std::vector<std::unique_ptr<T>>::const_iterator, const T&>;

  TModelCollection() = default;
  TModelCollection(const TModelCollection& source) : items_(CopyItems(source)) {}
  TModelCollection(TModelCollection&&) noexcept = default;
  TModelCollection& operator=(const TModelCollection& source) {
    Assign(source);
    return *this;
  }
  TModelCollection& operator=(TModelCollection&&) noexcept = default;
  ~TModelCollection() = default;

  // Creates an item with all its sub-groups, appends it and returns it.
  T& Add() {
    items_.push_back(std::make_unique<T>());
    return *items_.back();
  }
  T& New() { return Add(); }

  // 0-based; an index outside the list throws std::out_of_range.
  T& Items(int index) { return *items_[CheckedIndex(index)]; }
  const T& Items(int index) const { return *items_[CheckedIndex(index)]; }
  T& operator[](int index) { return Items(index); }
  const T& operator[](int index) const { return Items(index); }

  int Count() const noexcept { return static_cast<int>(items_.size()); }
  bool IsEmpty() const noexcept { return items_.empty(); }

  // Frees every item.
  void Clear() noexcept { items_.clear(); }
  // Frees the item at `index`; the later items move one place up.
  void Delete(int index) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(CheckedIndex(index))); }

  // Clears the list and appends a copy of every source item, in order. The
  // copies are built first, so a failure leaves the list as it was.
  void Assign(const TModelCollection& source) {
    if (this == &source) return;
    auto copies = CopyItems(source);
    items_.swap(copies);
  }

  // Same count and equal items in the same order.
  friend bool operator==(const TModelCollection& a, const TModelCollection& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

  iterator begin() { return iterator(items_.begin()); }
  iterator end() { return iterator(items_.end()); }
  const_iterator begin() const { return const_iterator(items_.begin()); }
  const_iterator end() const { return const_iterator(items_.end()); }

 private:
  static std::vector<std::unique_ptr<T>> CopyItems(const TModelCollection& source) {
    std::vector<std::unique_ptr<T>> copies;
    copies.reserve(source.items_.size());
    for (const auto& item : source.items_) copies.push_back(std::make_unique<T>(*item));
    return copies;
  }

  std::size_t CheckedIndex(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size())
      throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return static_cast<std::size_t>(index);
  }

  std::vector<std::unique_ptr<T>> items_;
};

}  // namespace morvela::fiscal
