/*
 * Sends one JSON body as an HTTP POST with WinHTTP and sorts the outcome into three results. crack
 * splits a URL into host, port, path and scheme. PostReport cracks the caller's URL and may swap
 * in the host, port and scheme from KQSTAT_COLLECTOR while keeping the original path. It then
 * opens the session, connection and request handles in that order, each held in a UniqueInternet
 * built on WinHttpCloseHandle. The status code decides between Accepted and Refused; any failure
 * before a status is read gives Failed and leaves *status at 0.
 */
#include "payload/kqstat/HttpPost.h"

#include <windows.h>
#include <winhttp.h>

#include <vector>

#include "utility/common/UniqueResource.h"

namespace kqstat {

namespace {

using UniqueInternet = orl::UniqueResource<orl::NullHandleTraits<HINTERNET, &::WinHttpCloseHandle>>;

const int kTimeoutMs = 5000;

struct Target {
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring path;
    bool secure = false;
};

bool crack(const std::wstring& url, Target& target) {
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    // A nonzero length with a null pointer makes WinHttpCrackUrl point into url instead of
    // copying, so the parts are copied out before url can go away.
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) return false;
    target.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    // nPort holds the scheme's default, 80 or 443, when the URL names no port.
    target.port = parts.nPort;
    target.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    if (parts.lpszExtraInfo) target.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (target.path.empty()) target.path = L"/";
    target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    return !target.host.empty();
}

std::wstring collectorOverride() {
    wchar_t buffer[512] = {};
    const DWORD n = GetEnvironmentVariableW(L"KQSTAT_COLLECTOR", buffer, 512);
    // A result of 512 or more is the size the value would need, so a value that does not fit is
    // treated like an unset one (0).
    return n > 0 && n < 512 ? std::wstring(buffer, n) : std::wstring();
}

}  // namespace

PostResult PostReport(const std::wstring& url, const std::string& body, int* status) {
    *status = 0;
    Target target;
    if (!crack(url, target)) return PostResult::Failed;
    const std::wstring collector = collectorOverride();
    if (!collector.empty()) {
        Target redirected;
        if (!crack(collector, redirected)) return PostResult::Failed;
        redirected.path = target.path;
        target = redirected;
    }

    UniqueInternet session(WinHttpOpen(L"kqstat/1.0", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                       WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) return PostResult::Failed;
    // Resolving, connecting, sending and receiving each wait at most 5 s.
    WinHttpSetTimeouts(session.get(), kTimeoutMs, kTimeoutMs, kTimeoutMs, kTimeoutMs);
    UniqueInternet connection(WinHttpConnect(session.get(), target.host.c_str(), target.port, 0));
    if (!connection) return PostResult::Failed;
    UniqueInternet request(WinHttpOpenRequest(connection.get(), L"POST", target.path.c_str(), nullptr,
                                              WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                              target.secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request) return PostResult::Failed;

    const wchar_t* headers = L"Content-Type: application/json\r\n";
    // An empty body sends no data and a Content-Length of 0.
    void* data = body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(body.data());
    const DWORD size = static_cast<DWORD>(body.size());
    // A header length of -1 lets WinHTTP measure the null-terminated header text.
    if (!WinHttpSendRequest(request.get(), headers, static_cast<DWORD>(-1), data, size, size, 0) ||
        !WinHttpReceiveResponse(request.get(), nullptr))
        return PostResult::Failed;

    DWORD code = 0;
    DWORD codeSize = sizeof code;
    if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &code, &codeSize, WINHTTP_NO_HEADER_INDEX))
        return PostResult::Failed;
    *status = static_cast<int>(code);
    // For example, 204 gives Accepted, while 302 or 500 give Refused, and *status holds the code
    // in both cases.
    return code >= 200 && code < 300 ? PostResult::Accepted : PostResult::Refused;
}

}  // namespace kqstat
