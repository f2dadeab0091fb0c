#pragma once
// The installer log: one dated file a day in the temporary folder, written through the
// spdlog logger "both". Until InitLogger succeeds, log statements reach nothing. The
// class name is the product's own and stays as it is.
#include <memory>
#include <string>
#include <utility>

#include <spdlog/spdlog.h>

class CQNBaseLog {
public:
    static CQNBaseLog& Instance();
    CQNBaseLog() = default;  // a private holder (tests); the installer uses Instance()
    virtual ~CQNBaseLog();
    CQNBaseLog(const CQNBaseLog&) = delete;
    CQNBaseLog& operator=(const CQNBaseLog&) = delete;

    // path: the base file name in the ANSI code page, e.g. "C:\\...\\Temp\\PLInstall.log".
    // Deletes the earlier days' logs of the same prefix, then opens today's file.
    void InitLogger(const std::string& path);

    const std::shared_ptr<spdlog::logger>& Logger() const { return logger_; }

    // One info line: "[<file> <function>: <line>] " followed by the formatted message.
    template <typename... Args>
    void Log(const char* file, const char* function, int line, fmt::format_string<Args...> format,
             Args&&... args) {
        if (!logger_) return;
        logger_->info("[{} {}: {}] {}", BaseName(file), function, line,
                      fmt::format(format, std::forward<Args>(args)...));
    }

    // One info line with the same prefix from a wide text (debug traces, operation lines),
    // converted to the ANSI code page like every other line of the file; a trailing line
    // break is dropped because the logger ends each line itself.
    void LogWide(const char* file, const char* function, int line, const wchar_t* text);

    // Deletes every file "<prefix>_*" in folder except today's "<prefix>_YYYY-MM-DD.log".
    static void DeleteOldLogs(const std::string& folder, const std::string& prefix);

private:
    static const char* BaseName(const char* path);

    std::shared_ptr<spdlog::logger> logger_;
};

#define ORL_LOG(...) ::CQNBaseLog::Instance().Log(__FILE__, __func__, __LINE__, __VA_ARGS__)
