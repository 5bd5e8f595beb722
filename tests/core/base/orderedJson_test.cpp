// JSON objects that keep their keys in order, with the hashed index behind
// them: the same answers and the same text as a walk over the keys would give.
#include "core/base/orderedJson.h"

#include <gtest/gtest.h>

#include <string>

namespace tevro {
namespace {

std::string key(int i) {
    return "k" + std::to_string(i);
}

// Objects small enough to be walked and large enough to be indexed.
class OrderedJsonSizes : public ::testing::TestWithParam<int> {};

TEST_P(OrderedJsonSizes, KeysKeepTheirOrderAndEveryOneIsFound) {
    const int n = GetParam();
    std::string text = "{";
    for (int i = n - 1; i >= 0; --i) {
        text += '"' + key(i) + "\":" + std::to_string(i) + (i > 0 ? "," : "");
    }
    text += "}";
    const OrderedJson read = OrderedJson::parse(text);
    EXPECT_EQ(read.dump(), text) << "written as read";
    ASSERT_EQ(read.size(), std::size_t(n));
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(read.contains(key(i))) << i;
        EXPECT_EQ(read.at(key(i)), i);
    }
    EXPECT_FALSE(read.contains("k-1"));
    EXPECT_EQ(read.find("k" + std::to_string(n)), read.end());
    EXPECT_EQ(read.begin().key(), key(n - 1));

    // A copy and a moved value keep finding their keys.
    OrderedJson copy = read;
    OrderedJson moved = std::move(copy);
    EXPECT_EQ(moved, read);
    EXPECT_EQ(moved.at(key(0)), 0);
}

TEST_P(OrderedJsonSizes, ErasingKeepsTheRestInOrderAndFindable) {
    const int n = GetParam();
    OrderedJson object = OrderedJson::object();
    for (int i = 0; i < n; ++i) {
        object[key(i)] = i;
    }
    for (int i = 0; i < n; i += 2) {
        EXPECT_EQ(object.erase(key(i)), 1u);
    }
    EXPECT_EQ(object.erase(key(0)), 0u) << "gone already";
    ASSERT_EQ(object.size(), std::size_t(n / 2));
    int expected = 1;
    for (const auto& [k, v] : object.items()) {
        EXPECT_EQ(k, key(expected));
        EXPECT_EQ(v, expected);
        expected += 2;
    }
    for (int i = 1; i < n; i += 2) {
        ASSERT_EQ(object.at(key(i)), i) << i;
    }
    object[key(0)] = "back";
    EXPECT_EQ((--object.end()).key(), key(0)) << "a key added again goes last";
    EXPECT_EQ(object.at(key(0)), "back");
}

INSTANTIATE_TEST_SUITE_P(Widths, OrderedJsonSizes, ::testing::Values(1, 5, 12, 13, 40, 1000));

TEST(OrderedJson, ARepeatedKeyKeepsItsFirstPlaceAndTheLastValue) {
    // As nlohmann's own ordered map reads it, whatever the width of the object.
    for (const int padding : {0, 30}) {
        std::string text = R"({"b":1,"a":2)";
        for (int i = 0; i < padding; ++i) {
            text += ",\"" + key(i) + "\":0";
        }
        text += R"(,"b":3})";
        const OrderedJson read = OrderedJson::parse(text);
        EXPECT_EQ(read.begin().key(), "b");
        EXPECT_EQ(read.at("b"), 3);
        EXPECT_EQ(read.size(), std::size_t(2 + padding));
        EXPECT_EQ(read.dump(), nlohmann::ordered_json::parse(text).dump());
    }
}

TEST(OrderedJson, EmplaceAndInsertDoNotReplaceAKey) {
    OrderedJson object = {{"a", 1}};
    for (int i = 0; i < 20; ++i) {
        object[key(i)] = i;
    }
    EXPECT_FALSE(object.emplace("a", 5).second);
    EXPECT_EQ(object.at("a"), 1);
    OrderedJson more = {{"a", 9}, {"z", 26}};
    object.insert(more.begin(), more.end());
    EXPECT_EQ(object.at("a"), 1);
    EXPECT_EQ(object.at("z"), 26);
    object.update(more);
    EXPECT_EQ(object.at("a"), 9) << "update overwrites";
    EXPECT_EQ(object.size(), 22u);
}

}  // namespace
}  // namespace tevro
