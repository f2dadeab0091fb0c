// libcurl as the dependency cache builds it: process-wide set-up works under Wine, TLS
// comes from Windows' Schannel, and nothing beyond HTTP and HTTPS or compression is in.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(Curl, GlobalInitWithSchannelAndOnlyHttp) {
    ASSERT_EQ(curl_global_init(CURL_GLOBAL_ALL), CURLE_OK);
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->version, "7.88.1");
    ASSERT_NE(info->ssl_version, nullptr);
    EXPECT_NE(std::string(info->ssl_version).find("Schannel"), std::string::npos) << info->ssl_version;

    std::set<std::string> protocols;
    for (const char* const* p = info->protocols; *p; ++p) protocols.insert(*p);
    EXPECT_EQ(protocols, (std::set<std::string>{"http", "https"}));

    EXPECT_TRUE(info->features & CURL_VERSION_SSL);
    EXPECT_FALSE(info->features & CURL_VERSION_LIBZ);
    EXPECT_FALSE(info->features & CURL_VERSION_BROTLI);
    EXPECT_FALSE(info->features & CURL_VERSION_ZSTD);
    EXPECT_FALSE(info->features & CURL_VERSION_HTTP2);
    EXPECT_FALSE(info->features & CURL_VERSION_IDN);
    EXPECT_EQ(info->libz_version, nullptr);
    curl_global_cleanup();
}

}  // namespace
