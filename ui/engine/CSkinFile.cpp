/*
 * Fetches a named skin file's bytes, or says whether it exists, from one of two sources chosen by
 * whether a resource archive name is set. With an archive, openArchive supplies either the
 * manager's cached reader or one opened for this request that the caller's holder closes on
 * return; without one, the name is appended to the resource path and read from disk through
 * ReadPlainFile. Every read rejects empty and oversized files and reports failure through the
 * optional error string.
 */
#include "ui/engine/CSkinFile.h"

#include <windows.h>

#include <atomic>
#include <memory>

#include "ui/core/CZipReader.h"
#include "ui/engine/CPaintManagerUI.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"

namespace SkinUI {
namespace {

// Bumped by both Read and ReadPlainFile, so a Read that goes to disk adds two.
std::atomic<long> g_reads{0};

void setError(std::wstring* error, const wchar_t* message) {
    if (error) *error = message;
}

// The archive for one request: the cached one, or a fresh one the holder closes.
const CZipReader* openArchive(std::unique_ptr<CZipReader>* holder) {
    // The cached reader is returned while holder stays empty, so nothing is closed when the
    // request ends.
    if (CPaintManagerUI::IsCachedResourceZip()) return CPaintManagerUI::GetResourceZipHandle();
    auto zip = std::make_unique<CZipReader>();
    const std::wstring path = CPaintManagerUI::GetResourcePath() + CPaintManagerUI::GetResourceZip();
    // On a failed open, zip is destroyed here and holder is left untouched.
    if (zip->OpenFile(path, orl::WideToAnsi(CPaintManagerUI::GetResourceZipPassword())) != ZR_OK) return nullptr;
    *holder = std::move(zip);
    return holder->get();
}

// Archive entries use forward slashes, so "skin\\main.xml" is looked up as "skin/main.xml".
std::wstring archiveName(const std::wstring& name) {
    std::wstring n = name;
    for (wchar_t& c : n) {
        if (c == L'\\') c = L'/';
    }
    return n;
}

}  // namespace

long CSkinFile::GetReadCount() { return g_reads.load(); }

bool CSkinFile::Read(const std::wstring& name, size_t maxSize, std::vector<uint8_t>* out, std::wstring* error) {
    ++g_reads;
    out->clear();
    // An empty archive name selects disk mode, with the name taken relative to the resource path.
    if (CPaintManagerUI::GetResourceZip().empty()) {
        return ReadPlainFile(CPaintManagerUI::GetResourcePath() + name, maxSize, out, error);
    }
    std::unique_ptr<CZipReader> holder;
    const CZipReader* zip = openArchive(&holder);
    if (zip == nullptr) { setError(error, L"Error opening zip file"); return false; }
    const int index = zip->Find(archiveName(name), true);
    if (index < 0) { setError(error, L"Could not find ziped file"); return false; }
    const CZipReader::Entry* entry = zip->GetEntry(static_cast<size_t>(index));
    // The archive's recorded size is checked before anything is extracted, so empty or too-large
    // entries cost no unpacking.
    if (entry->size == 0) { setError(error, L"File is empty"); return false; }
    if (maxSize != 0 && entry->size > maxSize) { setError(error, L"File too large"); return false; }
    if (zip->Extract(static_cast<size_t>(index), out) != ZR_OK) {
        setError(error, L"Could not unzip file");
        return false;
    }
    return true;
}

bool CSkinFile::Exists(const std::wstring& name) {
    if (CPaintManagerUI::GetResourceZip().empty()) {
        const DWORD attributes = ::GetFileAttributesW((CPaintManagerUI::GetResourcePath() + name).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    std::unique_ptr<CZipReader> holder;
    const CZipReader* zip = openArchive(&holder);
    return zip != nullptr && zip->Find(archiveName(name), true) >= 0;
}

bool CSkinFile::ReadPlainFile(const std::wstring& path, size_t maxSize, std::vector<uint8_t>* out,
                              std::wstring* error) {
    ++g_reads;
    out->clear();
    orl::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) { setError(error, L"Error opening file"); return false; }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) { setError(error, L"Could not read file"); return false; }
    if (size.QuadPart == 0) { setError(error, L"File is empty"); return false; }
    // The 0x7FFFFFFF cap keeps the size within the DWORD count of the single ReadFile call below,
    // whatever maxSize allows.
    if ((maxSize != 0 && static_cast<unsigned long long>(size.QuadPart) > maxSize) || size.QuadPart > 0x7FFFFFFF) {
        setError(error, L"File too large");
        return false;
    }
    out->resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // A short read counts as failure, and out is cleared so the caller never sees partial data.
    if (!::ReadFile(file.get(), out->data(), static_cast<DWORD>(out->size()), &read, nullptr) || read != out->size()) {
        out->clear();
        setError(error, L"Could not read file");
        return false;
    }
    return true;
}

}  // namespace SkinUI
