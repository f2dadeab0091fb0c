/*
 * Builds a daily rotating spdlog file logger from one path and writes wide-text entries through
 * it. InitLogger rejects paths of 260 bytes or more, splits the path into folder and prefix, and
 * deletes that prefix's files except today's. It then creates the sink and registers the logger as
 * "both". LogWide does nothing until InitLogger has succeeded and set logger_. Instance hands
 * every caller the same function-local static.
 */
#include "log/CQNBaseLog.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstdio>
#include <ctime>
#include <exception>

#include <spdlog/sinks/daily_file_sink.h>

#include "log/DebugTrace.h"
#include "utility/common/FolderEntries.h"
#include "utility/common/StringConv.h"

namespace {

constexpr size_t kMaxPathBytes = 260;

// Splits "folder\\prefix.ext" into the folder and the file name without extension.
void splitLogPath(const std::string& path, std::string& folder, std::string& prefix) {
    char buffer[kMaxPathBytes] = {};
    // This cannot cut anything, because InitLogger returns before this call for any path of 260
    // bytes or more. For example, "C:\logs\app.log" gives the folder "C:\logs" and the prefix
    // "app".
    lstrcpynA(buffer, path.c_str(), static_cast<int>(sizeof buffer));
    PathRemoveExtensionA(buffer);
    prefix = PathFindFileNameA(buffer);
    PathRemoveFileSpecA(buffer);
    folder = buffer;
}

}  // namespace

CQNBaseLog& CQNBaseLog::Instance() {
    static CQNBaseLog instance;
    return instance;
}

CQNBaseLog::~CQNBaseLog() = default;

const char* CQNBaseLog::BaseName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    return name;
}

void CQNBaseLog::LogWide(const char* file, const char* function, int line, const wchar_t* text) {
    if (!logger_ || !text) return;
    const DWORD lastError = GetLastError();  // callers report it after logging
    std::wstring_view view(text);
    while (!view.empty() && (view.back() == L'\r' || view.back() == L'\n')) view.remove_suffix(1);
    logger_->info("[{} {}: {}] {}", BaseName(file), function, line, orl::WideToAnsi(view));
    SetLastError(lastError);
}

void CQNBaseLog::DeleteOldLogs(const std::string& folder, const std::string& prefix) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    char today[kMaxPathBytes];
    // Builds today's name in the prefix_YYYY-MM-DD.log form that daily_file_sink uses, so the
    // current file is kept.
    std::snprintf(today, sizeof today, "%s_%d-%02d-%02d.log", prefix.c_str(), local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday);

    // The same folder\ for the search and the deletions (an empty folder is the root).
    const std::string base = folder + "\\";
    const bool searched = orl::ForEachEntry(base, "*.*", [&](const WIN32_FIND_DATAA& entry) {
        const std::string name = entry.cFileName;
        if (name == today) return;
        // The part before the first underscore is compared: "app_x.log" is deleted for prefix
        // "app", while "app.log", which has no underscore, is compared whole and kept.
        if (name.substr(0, name.find('_')) == prefix) DeleteFileA((base + name).c_str());
    });
    if (!searched) std::printf("搜索失败!\n");
}

void CQNBaseLog::InitLogger(const std::string& path) {
    if (path.size() >= kMaxPathBytes) {
        // A cut path would name another file; run without a file log instead.
        orl::XmTrace(L"log path too long (%u bytes), file log skipped\r\n",
                     static_cast<unsigned>(path.size()));
        return;
    }
    std::string folder, prefix;
    splitLogPath(path, folder, prefix);
    DeleteOldLogs(folder, prefix);

    std::shared_ptr<spdlog::sinks::daily_file_sink_mt> sink;
    try {
        // The sink rotates at 23:59; truncate is false, so an existing file for today is appended
        // to.
        sink = std::make_shared<spdlog::sinks::daily_file_sink_mt>(path, 23, 59, false);
    } catch (const spdlog::spdlog_ex& e) {
        OutputDebugStringA(e.what());
        return;
    } catch (...) {
        OutputDebugStringA("Unknown exception in InitLogger");
        return;
    }
    auto logger = std::make_shared<spdlog::logger>("both", sink);
    spdlog::drop("both");  // a second InitLogger in one process replaces the first
    spdlog::register_logger(logger);
    logger->set_level(spdlog::level::info);
    logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%^%l%$] [%t] %v");
    // Every info entry is flushed at once, so lines reach the file even if the process ends
    // abruptly.
    logger->flush_on(spdlog::level::info);
    logger_ = std::move(logger);
}
