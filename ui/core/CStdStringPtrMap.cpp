/*
 * Maps wide-string keys to untyped pointers in singly linked buckets owned through unique_ptr. Set
 * adds new keys at the head of their chain and rehashes into a larger table when the average chain
 * passes four items. Find can splice a hit to its chain's head, so the table changes even on
 * lookups. The stored pointers are never deleted; removing an entry frees only the item.
 */
#include "ui/core/CStdStringPtrMap.h"

namespace SkinUI {

// A zero count would make the modulo in bucketOf divide by zero, so at least one bucket is kept.
CStdStringPtrMap::CStdStringPtrMap(size_t buckets) : buckets_(buckets == 0 ? 1 : buckets) {}

CStdStringPtrMap::~CStdStringPtrMap() { RemoveAll(); }

// Walks from the last code unit back to the first. For "ab": 'b' gives h = 98, then h = 98 * 33 +
// 97 = 3331. Overflow wraps modulo 2^32.
uint32_t CStdStringPtrMap::Hash(const wchar_t* key, size_t length) {
    uint32_t h = 0;
    for (size_t i = length; i > 0; --i) h = h * 33u + static_cast<uint32_t>(key[i - 1]);
    return h;
}

size_t CStdStringPtrMap::bucketOf(const std::wstring& key) const {
    return Hash(key.data(), key.size()) % buckets_.size();
}

// An existing key only gets its pointer replaced and returns false, with count_ unchanged. A new
// item goes to the chain's head.
bool CStdStringPtrMap::Set(const std::wstring& key, void* data) {
    auto& head = buckets_[bucketOf(key)];
    for (Item* it = head.get(); it != nullptr; it = it->next.get()) {
        if (it->key == key) { it->data = data; return false; }
    }
    auto item = std::make_unique<Item>();
    item->key = key;
    item->data = data;
    item->next = std::move(head);
    head = std::move(item);
    // With the default 83 buckets, the 333rd key makes count_ 333 > 332 and grows the table to 167
    // buckets.
    if (++count_ > buckets_.size() * 4) grow();
    return true;
}

void* CStdStringPtrMap::Find(const std::wstring& key, bool optimize) {
    auto& head = buckets_[bucketOf(key)];
    if (!head) return nullptr;
    // A hit at the head needs no relinking, so it returns without touching the chain.
    if (head->key == key) return head->data;
    for (Item* prev = head.get(); prev->next; prev = prev->next.get()) {
        if (prev->next->key != key) continue;
        void* data = prev->next->data;
        // The found item is unlinked from its predecessor and put at the head. Its data is read
        // before the move because afterwards prev->next no longer names it.
        if (optimize) {
            std::unique_ptr<Item> found = std::move(prev->next);
            prev->next = std::move(found->next);
            found->next = std::move(head);
            head = std::move(found);
        }
        return data;
    }
    return nullptr;
}

bool CStdStringPtrMap::Remove(const std::wstring& key) {
    // Holds a pointer to the link itself (head or a previous next), so removing the first item and
    // removing an inner item take the same path.
    std::unique_ptr<Item>* link = &buckets_[bucketOf(key)];
    while (*link) {
        if ((*link)->key == key) {
            *link = std::move((*link)->next);
            --count_;
            return true;
        }
        link = &(*link)->next;
    }
    return false;
}

void CStdStringPtrMap::RemoveAll() {
    // Chains are unlinked one item at a time: a long chain must not recurse in delete.
    for (auto& head : buckets_) {
        while (head) head = std::move(head->next);
    }
    count_ = 0;
}

const std::wstring* CStdStringPtrMap::FrontOfBucket(const std::wstring& key) const {
    const auto& head = buckets_[bucketOf(key)];
    return head ? &head->key : nullptr;
}

// Many names (a generated layout) would make the chains long; rehashing keeps lookups
// short without changing which control a name finds.
void CStdStringPtrMap::grow() {
    // The old table is swapped out so that bucketOf, which uses buckets_.size(), already hashes
    // into the new size of 2n + 1. Items are relinked rather than copied, so stored keys and
    // pointers are unchanged.
    std::vector<std::unique_ptr<Item>> old;
    old.swap(buckets_);
    buckets_.resize(old.size() * 2 + 1);
    for (auto& head : old) {
        while (head) {
            std::unique_ptr<Item> item = std::move(head);
            head = std::move(item->next);
            auto& dest = buckets_[bucketOf(item->key)];
            item->next = std::move(dest);
            dest = std::move(item);
        }
    }
}

}  // namespace SkinUI
