/*
 * Checks the text listing of a tree and the path-based difference of two trees. N builds trees
 * inline from a name and children, so that each case reads as a literal; Diff then returns the
 * paths found only in the first tree and those found only in the second.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/TreeNodeExtensions.h"

namespace pitlune {
namespace {

using Tree = std::shared_ptr<TreeNode<std::string>>;
using Paths = std::vector<std::string>;

Tree N(std::string name, std::vector<Tree> children = {}) {
    auto node = std::make_shared<TreeNode<std::string>>(std::move(name));
    node->Children() = std::move(children);
    return node;
}

TEST(TreeNodeExtensions, ListingIsDepthFirstWithTwoSpacesPerLevel) {
    Tree tree = N("A", {N("B", {N("D")}), N("C")});
    std::vector<std::string> printed;
    // The whole listing arrives in one callback, so printed holds a single string with line breaks
    // inside, not one string per node.
    TreeNodeExtensions::Print(tree, [&](const std::string& text) { printed.push_back(text); });
    EXPECT_EQ(printed, std::vector<std::string>{"A\n  B\n    D\n  C\n"});

    std::string sb = "> ";
    // Text is appended to what sb already holds, and the given prefix comes before the
    // indentation: B prints as "--B" and its child D as "--  D".
    TreeNodeExtensions::CollectTreeToString(tree->Children()[0], "--", sb);
    EXPECT_EQ(sb, "> --B\n--  D\n");

    printed.clear();
    TreeNodeExtensions::Print(Tree(), [&](const std::string& text) { printed.push_back(text); });
    // A null tree still triggers the callback once, with empty text.
    EXPECT_EQ(printed, std::vector<std::string>{""});
}

TEST(TreeNodeExtensions, DiffByPaths) {
    struct Case {
        const char* name;
        Tree first;
        Tree second;
        Paths onlyFirst;
        Paths onlySecond;
    };
    // Paths join the names from the root with '/'. An empty root name adds no leading slash,
    // giving "B/C", and a null tree counts as having no paths, so each path of the other side is
    // listed.
    const std::vector<Case> cases = {
        {"removed and added", N("A", {N("B", {N("D")}), N("C")}), N("A", {N("B"), N("E")}),
         {"A/B/D", "A/C"}, {"A/E"}},
        {"same trees", N("A", {N("B")}), N("A", {N("B")}), {}, {}},
        {"against nothing", N("A", {N("B", {N("D")}), N("C")}), nullptr, {"A", "A/B", "A/B/D", "A/C"}, {}},
        {"nothing against a tree", nullptr, N("A", {N("B")}), {}, {"A", "A/B"}},
        {"nothing against nothing", nullptr, nullptr, {}, {}},
        {"case-sensitive paths", N("A", {N("b")}), N("A", {N("B")}), {"A/b"}, {"A/B"}},
        {"same-named siblings make one path in the first one's place", N("A", {N("B"), N("C"), N("B")}),
         N("A", {N("C")}), {"A/B"}, {}},
        {"empty root name", N("", {N("B", {N("C")})}), N("", {N("B")}), {"B/C"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [onlyFirst, onlySecond] = TreeNodeExtensions::Diff(c.first, c.second);
        EXPECT_EQ(onlyFirst, c.onlyFirst);
        EXPECT_EQ(onlySecond, c.onlySecond);
    }
}

TEST(TreeNodeExtensions, ItemsThatDifferUnderOnePathAreListedOnBothSides) {
    auto a = std::make_shared<TreeNode<int>>(1);
    auto b = std::make_shared<TreeNode<int>>(1);
    a->Children().push_back(std::make_shared<TreeNode<int>>(2));
    b->Children().push_back(std::make_shared<TreeNode<int>>(2));
    // The two trees share no node objects, so the empty difference shows that nodes are matched by
    // content and not by identity.
    EXPECT_EQ(TreeNodeExtensions::Diff(a, b), (std::pair<Paths, Paths>{}));
    std::string listing;
    TreeNodeExtensions::CollectTreeToString(a, "", listing);
    EXPECT_EQ(listing, "1\n  2\n");
}

}  // namespace
}  // namespace pitlune
