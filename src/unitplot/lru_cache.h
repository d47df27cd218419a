// A cache bounded by the total cost of what it holds (bytes, for decoded tiles): putting a value
// in drops the least recently used ones until the total fits again. A value costlier than the
// whole bound is still kept, alone, until the next one comes.
#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

namespace pinplot {

template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
 public:
  explicit LruCache(std::size_t maxCost) : maxCost_(maxCost) {}

  // The value kept for `key`, now the most recently used; nullptr when none is kept.
  Value* find(const Key& key) {
    const auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, found->second);
    return &found->second->value;
  }

  Value& put(const Key& key, Value value, std::size_t cost) {
    erase(key);
    entries_.push_front(Entry{key, std::move(value), cost});
    index_[key] = entries_.begin();
    cost_ += cost;
    while (cost_ > maxCost_ && entries_.size() > 1) erase(entries_.back().key);
    return entries_.front().value;
  }

  void clear() {
    entries_.clear();
    index_.clear();
    cost_ = 0;
  }

  std::size_t size() const { return entries_.size(); }
  std::size_t cost() const { return cost_; }

 private:
  struct Entry {
    Key key;
    Value value;
    std::size_t cost;
  };

  void erase(const Key& key) {
    const auto found = index_.find(key);
    if (found == index_.end()) return;
    cost_ -= found->second->cost;
    entries_.erase(found->second);
    index_.erase(found);
  }

  std::size_t maxCost_;
  std::size_t cost_ = 0;
  std::list<Entry> entries_;
  std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

}  // namespace pinplot
