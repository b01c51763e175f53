/*
 * Checks which addresses the opener accepts and what it records about them. Asking whether an
 * address is openable, opening it and reading the record must agree for every case in the table.
 * The record and the browser flag are static state, so the fixture resets them before and after
 * each test.
 */
#include "engine/io/url_opener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"

using Engine::UrlOpener;

namespace {

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override { UrlOpener::ResetToDefaults(); }
    void TearDown() override { UrlOpener::ResetToDefaults(); }
};

}  // namespace

TEST_F(UrlOpenerTest, OnlyAbsoluteWebAddressesWithAHostAreOpened) {
    struct Case {
        std::string url;
        bool opened;
    };
    // A user name or a port does not stand in for a missing host. Spaces, line breaks and
    // backslashes cause a refusal; they are not trimmed or encoded.
    const std::vector<Case> cases = {
        {"https://docs.pexor.app/ru/privacy", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/a?b=c#d", true},
        {"https://example.org:8443/x", true},
        {"https://user@example.org/", true},
        {"https://[::1]/", true},
        {"", false},
        {"docs.pexor.app/ru/privacy", false},
        {"/ru/privacy", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"ftp://example.org/", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:443/", false},
        {"https://user@/", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n", false},
        {" https://example.org/", false},
        {"https://example.org\\@evil.test/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Empties the record, so that it can be compared with this case's address alone.
        UrlOpener::ClearOpenedUrls();
        EXPECT_EQ(UrlOpener::IsOpenable(c.url), c.opened);
        EXPECT_EQ(UrlOpener::Open(c.url), c.opened);
        EXPECT_EQ(UrlOpener::OpenedUrls(),
                  c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    }
}

TEST_F(UrlOpenerTest, RecordsInOrderAndNothingWithoutABrowserUntilTheRuntimeResets) {
    EXPECT_TRUE(UrlOpener::Open("https://a.test/1"));
    // The same address again adds a second entry; the record does not merge duplicates.
    EXPECT_TRUE(UrlOpener::Open("https://a.test/1"));
    EXPECT_TRUE(UrlOpener::Open("https://b.test/2"));
    EXPECT_EQ(UrlOpener::OpenedUrls(),
              (std::vector<std::string>{"https://a.test/1", "https://a.test/1", "https://b.test/2"}));

    UrlOpener::SetBrowserAvailable(false);
    EXPECT_FALSE(UrlOpener::Open("https://c.test/3"));
    // The refused call leaves no trace: the three earlier entries are still all there.
    EXPECT_EQ(UrlOpener::OpenedUrls().size(), 3u);

    // Resetting the runtime also resets the opener, which brings the browser back and empties the
    // record.
    Engine::Runtime::Reset();
    EXPECT_TRUE(UrlOpener::BrowserAvailable());
    EXPECT_TRUE(UrlOpener::OpenedUrls().empty());
    EXPECT_TRUE(UrlOpener::Open("https://c.test/3"));
}
