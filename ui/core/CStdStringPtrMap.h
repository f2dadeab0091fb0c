#pragma once
// Name table of a window: string key -> pointer, compared exactly. Chained buckets; the
// hash runs from the last code unit to the first (h = h * 33 + c). A lookup that finds
// its entry further down a chain moves it to the front, so names looked up often are
// found first next time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SkinUI {

class CStdStringPtrMap {
public:
    explicit CStdStringPtrMap(size_t buckets = 83);
    ~CStdStringPtrMap();
    CStdStringPtrMap(const CStdStringPtrMap&) = delete;
    CStdStringPtrMap& operator=(const CStdStringPtrMap&) = delete;

    static uint32_t Hash(const wchar_t* key, size_t length);

    // Inserts or replaces; returns true when the key was new.
    bool Set(const std::wstring& key, void* data);
    void* Find(const std::wstring& key, bool optimize = true);
    bool Remove(const std::wstring& key);
    void RemoveAll();
    size_t GetSize() const { return count_; }
    size_t GetBucketCount() const { return buckets_.size(); }
    // Key at the front of the bucket that key hashes to (for checking move-to-front).
    const std::wstring* FrontOfBucket(const std::wstring& key) const;

private:
    struct Item {
        std::wstring key;
        void* data;
        std::unique_ptr<Item> next;
    };
    size_t bucketOf(const std::wstring& key) const;
    void grow();

    std::vector<std::unique_ptr<Item>> buckets_;
    size_t count_ = 0;
};

}  // namespace SkinUI
