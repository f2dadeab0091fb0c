#pragma once
// Process singleton: Instance() creates the one T on first use (concurrent first calls
// still create one object) and shares it; it lives until the process exits. T derives
// from std::enable_shared_from_this<T> and makes CSingleT<T> a friend when its
// constructor is not public.
#include <memory>
#include <mutex>

template <typename T>
class CSingleT {
public:
    static std::shared_ptr<T> Instance() {
        static std::once_flag created;
        static std::shared_ptr<T> instance;
        std::call_once(created, [] { instance = std::shared_ptr<T>(new T()); });
        return instance;
    }

protected:
    CSingleT() = default;
    ~CSingleT() = default;
    CSingleT(const CSingleT&) = delete;
    CSingleT& operator=(const CSingleT&) = delete;
};
