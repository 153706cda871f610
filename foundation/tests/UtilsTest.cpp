/*
 * Tests small shared helpers: index lookup in containers, ordered insertion into a linked list,
 * swapping, assigning with a change callback, and strict JSON parsing. Message pairs a sort key
 * with an id so that entries with equal keys can be told apart, and Settings nests Inner so that
 * parsing is also tried below the top level.
 */
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Record.h"
#include "foundation/LinkedListExtensions.h"
#include "foundation/ListExtensions.h"
#include "foundation/Utils.h"

namespace pitlune {
namespace {

enum class Colour { Red = 0, Blue = 1 };

TEST(ListExtensions, FirstPositionOrNotFound) {
    EXPECT_EQ(ListExtensions::IndexOf(std::vector<int>{}, 1), ListExtensions::NotFound);
    EXPECT_EQ(ListExtensions::IndexOf(std::vector<int>{4, 7, 7}, 7), 1);
    EXPECT_EQ(ListExtensions::IndexOf(std::list<std::string>{"a", "b"}, std::string("c")), -1);
    EXPECT_EQ(ListExtensions::IndexOf(std::vector<Colour>{Colour::Blue, Colour::Red}, Colour::Red), 1);
    // A null pointer can be searched for like any other value and is found by equality at index 1;
    // the empty optional below works the same way.
    EXPECT_EQ(ListExtensions::IndexOf(std::vector<std::shared_ptr<int>>{std::make_shared<int>(1), nullptr},
                                      std::shared_ptr<int>()),
              1);
    EXPECT_EQ(ListExtensions::IndexOf(std::vector<std::optional<int>>{1, std::nullopt}, std::optional<int>()), 1);

    EXPECT_EQ(ListExtensions::FindIndexOf(std::vector<int>{}, [](int) { return true; }), -1);
    int evaluated = 0;
    EXPECT_EQ(ListExtensions::FindIndexOf(std::vector<int>{1, 4, 6, 8},
                                          [&](int v) {
                                              ++evaluated;
                                              return v % 2 == 0;
                                          }),
              1);
    // The search stops at the first hit: 1 fails, 4 passes, and 6 and 8 are not looked at.
    EXPECT_EQ(evaluated, 2);
}

struct Message {
    int order;
    int id;
};

std::vector<int> Ids(const std::list<Message>& list) {
    std::vector<int> ids;
    for (const Message& m : list) ids.push_back(m.id);
    return ids;
}

TEST(LinkedListExtensions, InsertInOrderPlacesEqualsAsTheListDoes) {
    // The comparison is three-way: negative when a sorts before b, zero for equals, positive
    // otherwise.
    const auto byOrder = [](const Message& a, const Message& b) { return a.order - b.order; };
    struct Case {
        const char* name;
        std::vector<int> orders;
        int insert;
        std::vector<int> expectedIds;  // existing ids are their positions, the new one is 99
    };
    // The place among equals depends on the head. Inserting 2 into 1, 2, 2, 3 puts it before the
    // first 2, but into 2, 2, 3 it goes after the head, so the new entry ends up at index 1 both
    // times.
    const std::vector<Case> cases = {
        {"before the first of its equals", {1, 2, 2, 3}, 2, {0, 99, 1, 2, 3}},
        {"after the first node when it is an equal", {2, 2, 3}, 2, {0, 99, 1, 2}},
        {"into an empty list", {}, 5, {99}},
        {"greater than all goes last", {1, 2}, 9, {0, 1, 99}},
        {"less than all goes first", {4, 5}, 1, {99, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::list<Message> list;
        for (std::size_t i = 0; i < c.orders.size(); ++i) list.push_back({c.orders[i], static_cast<int>(i)});
        auto inserted = LinkedListExtensions::InsertInOrder(list, Message{c.insert, 99}, byOrder);
        EXPECT_EQ(inserted->id, 99);
        EXPECT_EQ(Ids(list), c.expectedIds);
    }
    std::list<int> plain{1, 3};
    LinkedListExtensions::InsertInOrder(plain, 2);
    EXPECT_EQ(plain, (std::list<int>{1, 2, 3}));
}

TEST(Utils, SwapAndOnChange) {
    std::string a = "a";
    std::string b = "b";
    Utils::Swap(a, b);
    EXPECT_EQ(a, "b");
    EXPECT_EQ(b, "a");

    int value = 3;
    std::vector<int> seen;
    Utils::OnChange(value, 3, [&] { seen.push_back(value); });
    EXPECT_TRUE(seen.empty());
    // The callback reads value and records 4, so the assignment must come before the call. An
    // equal value triggers nothing, as the check above shows.
    Utils::OnChange(value, 4, [&] { seen.push_back(value); });
    EXPECT_EQ(value, 4);
    EXPECT_EQ(seen, std::vector<int>{4});
    // An empty callback is accepted, and the value still changes.
    Utils::OnChange(value, 5, {});
    EXPECT_EQ(value, 5);
}

struct Inner {
    int32_t Level = 0;
    BASE_RECORD(Inner, Level)
};

struct Settings {
    std::string Name;
    int32_t Count = 0;
    std::vector<Inner> Items;
    BASE_RECORD(Settings, Name, Count, Items)
};

TEST(Utils, TryParseJsonRefusesUnknownMembersAndBadText) {
    struct Case {
        const char* name;
        const char* json;
        bool ok;
        int32_t count;
    };
    const std::vector<Case> cases = {
        {"all members known", R"({"Name":"x","Count":2,"Items":[{"Level":1}]})", true, 2},
        {"member the type lacks", R"({"Name":"x","Count":2,"Colour":"red"})", false, 2},
        {"unknown member inside a list", R"({"Count":3,"Items":[{"Level":1,"Extra":0}]})", false, 3},
        {"malformed text", R"({"Name":)", false, 0},
        {"wrong kind of value", R"({"Count":"two"})", false, 0},
        {"empty object", R"({})", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings result;
        // No case expects -1 afterwards, so the output is overwritten even when parsing fails. An
        // unknown member still leaves the known ones filled, with Count at 2 or 3, while malformed
        // text or a wrong kind of value leaves 0. Callers must go by the return value and not
        // count on the old contents.
        result.Count = -1;
        EXPECT_EQ(Utils::TryParseJson(c.json, result), c.ok);
        EXPECT_EQ(result.Count, c.count);
    }
    std::vector<int32_t> numbers;
    // The target may also be a plain list; it need not be a record.
    EXPECT_TRUE(Utils::TryParseJson("[1,2,3]", numbers));
    EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3}));
}

}  // namespace
}  // namespace pitlune
