// The model's owning lists: order, ownership, index checks.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fiscal/document/NFe.h"

namespace morvela::fiscal {
namespace {

// CNPJCPF serves as a plain label here, so that order and content can be compared as a list of
// strings.
std::vector<std::string> Keys(const TautXMLCollection& list) {
  std::vector<std::string> keys;
  for (const auto& item : list) keys.push_back(item.CNPJCPF);
  return keys;
}

TautXMLCollection ListOf(const std::vector<std::string>& keys) {
  TautXMLCollection list;
  for (const auto& k : keys) list.Add().CNPJCPF = k;
  return list;
}

TEST(ModelCollection, AddAndNewAppendInOrder) {
  TautXMLCollection list;
  list.Add().CNPJCPF = "A";
  list.New().CNPJCPF = "B";
  list.Add().CNPJCPF = "C";
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(0).CNPJCPF, "A");
  EXPECT_EQ(list[1].CNPJCPF, "B");
  EXPECT_EQ(Keys(list), (std::vector<std::string>{"A", "B", "C"}));
}

// An item keeps its address while the list grows: callers fill it after Add.
TEST(ModelCollection, ItemsStayPutWhileTheListGrows) {
  TDetCollection det;
  TDetCollectionItem& first = det.Add();
  first.Prod.xProd = "PRIMEIRO";
  // Enough additions to make a store that keeps its items side by side move them, which would
  // leave `first` dangling.
  for (int i = 0; i < 1000; ++i) det.Add();
  EXPECT_EQ(&det[0], &first);
  EXPECT_EQ(first.Prod.xProd, "PRIMEIRO");
}

TEST(ModelCollection, DeleteAndClear) {
  const struct {
    int index;
    std::vector<std::string> left;
  } cases[] = {
      {0, {"B", "C", "D"}},
      {1, {"A", "C", "D"}},
      {3, {"A", "B", "C"}},
  };
  for (const auto& c : cases) {
    TautXMLCollection list = ListOf({"A", "B", "C", "D"});
    // Watches an item that survives the deletion: the last one, "D", or "A" when the last is
    // deleted. After Delete(0) or Delete(1), "D" moves from index 3 to 2 but must be the same
    // object.
    TautXMLCollectionItem* kept = &list[c.index == 3 ? 0 : 3];
    list.Delete(c.index);
    EXPECT_EQ(Keys(list), c.left) << "Delete(" << c.index << ")";
    EXPECT_EQ(&list[c.index == 3 ? 0 : 2], kept) << "the other items are not copied";
  }
  TautXMLCollection list = ListOf({"A", "B"});
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // A cleared list can be filled again and starts from index 0.
  list.Add().CNPJCPF = "Z";
  EXPECT_EQ(Keys(list), (std::vector<std::string>{"Z"}));
}

TEST(ModelCollection, IndexOutsideTheListThrows) {
  TautXMLCollection list = ListOf({"A", "B"});
  const TautXMLCollection& constList = list;
  // Index 2 equals Count(), the first one past the end. The const and the non-const access are
  // both checked, and so is Delete.
  for (int index : {-1, 2, 100}) {
    EXPECT_THROW(list.Items(index), std::out_of_range) << index;
    EXPECT_THROW(constList[index], std::out_of_range) << index;
    EXPECT_THROW(list.Delete(index), std::out_of_range) << index;
  }
  // The refused deletions removed nothing.
  EXPECT_EQ(list.Count(), 2);
  TautXMLCollection empty;
  EXPECT_THROW(empty.Items(0), std::out_of_range);
}

// Covers a target longer than the source, an empty target and an empty source; no old item may
// stay behind.
TEST(ModelCollection, AssignClearsAndCopiesInOrder) {
  const struct {
    std::vector<std::string> before;
    std::vector<std::string> source;
  } cases[] = {
      {{"1", "2", "3", "4", "5"}, {"A", "B", "C"}},
      {{}, {"A", "B", "C"}},
      {{"1", "2"}, {}},
  };
  for (const auto& c : cases) {
    TautXMLCollection target = ListOf(c.before);
    const TautXMLCollection source = ListOf(c.source);
    target.Assign(source);
    EXPECT_EQ(Keys(target), c.source);
    // Equal keys could also come from shared items; different addresses show that they were
    // copied.
    for (int i = 0; i < target.Count(); ++i) EXPECT_NE(&target[i], &source[i]);
  }
}

// Changes go both ways, one on the copy and one on the source, and neither side may see the
// other's.
TEST(ModelCollection, CopiesOwnTheirItems) {
  TautXMLCollection source = ListOf({"A", "B"});
  TautXMLCollection copy(source);
  copy[0].CNPJCPF = "X";
  source.Delete(1);
  EXPECT_EQ(Keys(source), (std::vector<std::string>{"A"}));
  EXPECT_EQ(Keys(copy), (std::vector<std::string>{"X", "B"}));
}

// The same items in another order are unequal, and so is a list that is merely the beginning of
// the other.
TEST(ModelCollection, EqualityComparesItemsInOrder) {
  EXPECT_TRUE(ListOf({"A", "B"}) == ListOf({"A", "B"}));
  EXPECT_FALSE(ListOf({"A", "B"}) == ListOf({"B", "A"}));
  EXPECT_FALSE(ListOf({"A"}) == ListOf({"A", "B"}));
  EXPECT_TRUE(ListOf({}) == ListOf({}));
}

}  // namespace
}  // namespace morvela::fiscal
