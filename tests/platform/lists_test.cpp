// ElementList and the zero-filled arrays.
#include <gtest/gtest.h>

#include <vector>

#include "platform/lists.h"

namespace {

// Walks the list from the start, reading the first int of each record; leaves the list rewound.
std::vector<int> Contents(ElementList* list) {
    std::vector<int> out;
    RewindList(list);
    while (void* e = StepListElement(list)) out.push_back(*static_cast<int*>(e));
    RewindList(list);
    return out;
}

void* Insert(ElementList* list, int value, int recordInts = 2) {
    auto* e = static_cast<int*>(InsertListElement(list));
    for (int i = 0; i < recordInts; ++i) EXPECT_EQ(e[i], 0);  // the whole record is zero-filled
    e[0] = value;
    return e;
}

TEST(ElementList, InsertGoesAfterTheCurrentOrAtTheHead) {
    ElementList* list = CreateLinkedList(68);
    EXPECT_EQ(GetListSize(list), 0);
    EXPECT_EQ(CurrentListElement(list), nullptr);
    EXPECT_EQ(StepListElement(list), nullptr);

    void* one = Insert(list, 1, 17);
    EXPECT_EQ(CurrentListElement(list), one);
    static_cast<int*>(one)[16] = -1;  // the last int of the record
    Insert(list, 2, 17);  // after 1
    Insert(list, 3, 17);  // after 2
    EXPECT_EQ(Contents(list), (std::vector<int>{1, 2, 3}));
    Insert(list, 0);  // rewound: at the head
    EXPECT_EQ(Contents(list), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(GetListSize(list), 4);
    DeleteLinkedList(list);
}

TEST(ElementList, StepStopsOnTheLastElement) {
    ElementList* list = CreateLinkedList(8);
    Insert(list, 1);
    void* last = Insert(list, 2);
    RewindList(list);
    EXPECT_NE(StepListElement(list), nullptr);
    EXPECT_EQ(StepListElement(list), last);
    EXPECT_EQ(StepListElement(list), nullptr);
    EXPECT_EQ(CurrentListElement(list), last);
    Insert(list, 3);  // the tail grows
    EXPECT_EQ(Contents(list), (std::vector<int>{1, 2, 3}));
    DeleteLinkedList(list);
}

TEST(ElementList, RemoveMakesThePreviousCurrentSoTheWalkGoesOn) {
    ElementList* list = CreateLinkedList(12);
    for (int v : {1, 2, 3, 4}) Insert(list, v);

    // Remove the evens during a walk: every element is still visited once.
    std::vector<int> visited;
    RewindList(list);
    while (void* e = StepListElement(list)) {
        visited.push_back(*static_cast<int*>(e));
        if (*static_cast<int*>(e) % 2 == 0) RemoveListElement(list);
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Contents(list), (std::vector<int>{1, 3}));

    // Removing the head leaves none current; the next step reaches the new head.
    RewindList(list);
    StepListElement(list);
    RemoveListElement(list);
    EXPECT_EQ(CurrentListElement(list), nullptr);
    EXPECT_EQ(*static_cast<int*>(StepListElement(list)), 3);
    // Removing the tail (and only) element, then inserting, works from an empty list.
    RemoveListElement(list);
    EXPECT_EQ(GetListSize(list), 0);
    RemoveListElement(list);  // nothing current: nothing happens
    Insert(list, 9);
    EXPECT_EQ(Contents(list), (std::vector<int>{9}));

    EmptyList(list);
    EXPECT_EQ(GetListSize(list), 0);
    EXPECT_EQ(CurrentListElement(list), nullptr);
    EXPECT_EQ(StepListElement(list), nullptr);
    DeleteLinkedList(list);
}

TEST(Arrays, HaveTheirSpareSlotAndAreZeroed) {
    auto* a = static_cast<int*>(AllocateArray(101, sizeof(int)));
    ASSERT_NE(a, nullptr);
    for (int i = 0; i <= 101; ++i) ASSERT_EQ(a[i], 0);
    a[101] = 5;  // the spare slot is ours to use
    FreeArrayBlock(a);

    auto* grid = static_cast<int*>(AllocateMultiArray(4, 3, sizeof(int)));
    ASSERT_NE(grid, nullptr);
    for (int i = 0; i < 12; ++i) ASSERT_EQ(grid[i], 0);
    FreeArrayBlock(grid);
    FreeArrayBlock(nullptr);

    auto* block = static_cast<unsigned char*>(AllocateBlock(100000));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[99999], 0);
    FreeArrayBlock(block);
}

}  // namespace
