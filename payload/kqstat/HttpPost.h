#pragma once
// One report sent as an HTTP POST with WinHTTP.
#include <string>

namespace kqstat {

enum class PostResult { Accepted, Refused, Failed };

// url: "http://host[:port]/path" or https; body may be empty. %KQSTAT_COLLECTOR%
// ("http://host:port") replaces the scheme, host and port of the address, so a test can
// send the configured reports to a collector of its own. Waits at most a few seconds.
// Accepted: the collector answered 2xx; Refused: any other status; Failed: no answer.
PostResult PostReport(const std::wstring& url, const std::string& body, int* status);

}  // namespace kqstat
