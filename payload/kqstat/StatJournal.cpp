/*
 * Writes journal lines to a file whose path is worked out again on every append: KQSTAT_JOURNAL if
 * set, else kqstat.journal beside the module recorded by SetModule. Append serialises writers
 * through one process-wide SRW lock, so lines from concurrent threads do not interleave. Text and
 * Number format the arguments that go into the lines.
 */
#include "payload/kqstat/StatJournal.h"

#include <cstdio>
#include <vector>

#include "utility/common/UniqueResource.h"

namespace kqstat {

namespace {

// While this is still null, GetModuleFileNameW names the host executable rather than this library.
HMODULE g_module = nullptr;
SRWLOCK g_lock = SRWLOCK_INIT;

}  // namespace

void StatJournal::SetModule(HMODULE module) { g_module = module; }

std::wstring StatJournal::Path() {
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD n = GetEnvironmentVariableW(L"KQSTAT_JOURNAL", buffer.data(), static_cast<DWORD>(buffer.size()));
    // When the buffer is too small, the first call returns the size needed including the
    // terminator, so the second call fits.
    if (n >= buffer.size()) {
        buffer.resize(n + 1);
        n = GetEnvironmentVariableW(L"KQSTAT_JOURNAL", buffer.data(), static_cast<DWORD>(buffer.size()));
    }
    if (n > 0 && n < buffer.size()) return std::wstring(buffer.data(), n);

    // 32768 characters covers the longest extended-length path.
    buffer.assign(32768, L'\0');
    n = GetModuleFileNameW(g_module, buffer.data(), static_cast<DWORD>(buffer.size()));
    std::wstring path(buffer.data(), n);
    const size_t slash = path.find_last_of(L"\\/");
    path.erase(slash == std::wstring::npos ? 0 : slash + 1);
    return path + L"kqstat.journal";
}

bool StatJournal::WithThread() {
    wchar_t value[4] = {};
    const DWORD n = GetEnvironmentVariableW(L"KQSTAT_JOURNAL_THREAD", value, 4);
    // Only the exact value 1 enables it; 10 gives n == 2 and does not.
    return n == 1 && value[0] == L'1';
}

void StatJournal::Append(const std::string& line) {
    std::string text = line;
    if (WithThread()) text += " thread=" + Number(GetCurrentThreadId());
    text += "\n";
    // The path lookup, the open and the write all happen under the lock, so each line is appended
    // whole.
    AcquireSRWLockExclusive(&g_lock);
    // Opened per line and shared for deletion, so the journal never keeps a folder busy.
    orl::UniqueHandle file(CreateFileW(Path().c_str(), FILE_APPEND_DATA,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) {
        DWORD written = 0;
        WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    ReleaseSRWLockExclusive(&g_lock);
}

std::string StatJournal::Text(const char* text) {
    if (!text) return "null";
    std::string out = "\"";
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // Other control bytes become \xNN, for example 0x07 becomes \x07; bytes from 0x80
                // up are copied unchanged, so UTF-8 passes through.
                if (c < 0x20) {
                    char hex[8];
                    snprintf(hex, sizeof hex, "\\x%02x", c);
                    out += hex;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string StatJournal::Number(long long value) { return std::to_string(value); }

}  // namespace kqstat
