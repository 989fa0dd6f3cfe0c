// Query values in addresses.
#include <gtest/gtest.h>

#include "platform/net/Url.hpp"

using namespace pv;

TEST(Url, PercentEncodingKeepsOnlyTheUnreservedBytes) {
    EXPECT_EQ(percentEncode("aZ09-._~"), "aZ09-._~");
    EXPECT_EQ(percentEncode(" &=?#/:+%\n"), "%20%26%3D%3F%23%2F%3A%2B%25%0A");
    // Works on bytes, not characters: this one letter is two bytes in UTF-8 and gives two escapes.
    EXPECT_EQ(percentEncode("\xC3\xA9"), "%C3%A9");
    // The length is given because a string built from the bare literal would end at the zero byte.
    EXPECT_EQ(percentEncode(std::string("a\0b", 3)), "a%00b");
    EXPECT_EQ(percentEncode(""), "");
}

TEST(Url, QueriesAreAddedInOrder) {
    EXPECT_EQ(withQuery("market://details", {{"id", "com.example.pv"}, {"qzntime", "17"}}),
              "market://details?id=com.example.pv&qzntime=17");
    // A query is already there, so the next value is joined with '&' instead of '?'.
    EXPECT_EQ(withQuery("https://a.example/p?x=1", {{"q", "pub:M"}}), "https://a.example/p?x=1&q=pub%3AM");
    EXPECT_EQ(withQuery("mailto:", {{"body", "a b"}}), "mailto:?body=a%20b");
    EXPECT_EQ(withQuery("https://a.example/", {}), "https://a.example/");
}
