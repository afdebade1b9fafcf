// ElementList (a doubly linked list of fixed-size records with a current element) and zero-filled arrays.
#include <cstdlib>
#include <cstring>
#include <new>

#include "internal.h"
#include "platform/lists.h"

namespace {
// The header is calloc'ed together with its record, so each element costs a single allocation and
// is released with std::free.
struct Node {
    Node* prev;
    Node* next;
    // The record follows, aligned for any type the game keeps in it.
    alignas(std::max_align_t) unsigned char record[1];
};
// The allocation size for a record of recordSize bytes is kRecordOffset + recordSize.
constexpr std::size_t kRecordOffset = offsetof(Node, record);
}  // namespace

struct ElementList {
    std::size_t recordSize = 0;
    Node* head = nullptr;
    Node* tail = nullptr;
    // A null current stands for "before the head": insertion then goes in front and stepping
    // starts at the head.
    Node* current = nullptr;
    int size = 0;
};

// Negative sizes are refused; a size of 0 is allowed and gives records with no bytes.
ElementList* CreateLinkedList(int recordSize) {
    if (recordSize < 0) return nullptr;
    auto* list = new (std::nothrow) ElementList;
    if (list) list->recordSize = static_cast<std::size_t>(recordSize);
    return list;
}

void DeleteLinkedList(ElementList* list) {
    if (!list) return;
    EmptyList(list);
    delete list;
}

// Inserts a zeroed record right after current, or at the head when current is null, and makes it
// current. For example, after RewindList on [A, B], the insert gives [N, A, B].
void* InsertListElement(ElementList* list) {
    if (!list) return nullptr;
    auto* node = static_cast<Node*>(std::calloc(1, kRecordOffset + list->recordSize));
    if (!node) return nullptr;
    Node* before = list->current;
    Node* after = before ? before->next : list->head;
    node->prev = before;
    node->next = after;
    (before ? before->next : list->head) = node;
    (after ? after->prev : list->tail) = node;
    list->current = node;
    ++list->size;
    return node->record;
}

void* StepListElement(ElementList* list) {
    if (!list) return nullptr;
    Node* next = list->current ? list->current->next : list->head;
    if (!next) return nullptr;
    list->current = next;
    return next->record;
}

void RewindList(ElementList* list) {
    if (list) list->current = nullptr;
}

// Current moves to the previous node, or to null when the head was removed. The next
// StepListElement therefore lands on the node that followed the removed one.
void RemoveListElement(ElementList* list) {
    if (!list || !list->current) return;
    Node* node = list->current;
    (node->prev ? node->prev->next : list->head) = node->next;
    (node->next ? node->next->prev : list->tail) = node->prev;
    list->current = node->prev;
    --list->size;
    std::free(node);
}

void EmptyList(ElementList* list) {
    if (!list) return;
    for (Node* n = list->head; n;) {
        Node* next = n->next;
        std::free(n);
        n = next;
    }
    list->head = list->tail = list->current = nullptr;
    list->size = 0;
}

int GetListSize(ElementList* list) { return list ? list->size : 0; }

void* CurrentListElement(ElementList* list) { return list && list->current ? list->current->record : nullptr; }

// Allocates count + 1 zeroed elements, so a count of 0 still returns a block of one element.
void* AllocateArray(int count, int elementSize) {
    if (count < 0 || elementSize <= 0) return nullptr;
    return std::calloc(static_cast<std::size_t>(count) + 1, static_cast<std::size_t>(elementSize));
}

void* AllocateMultiArray(int rows, int columns, int elementSize) {
    if (rows <= 0 || columns <= 0 || elementSize <= 0) return nullptr;
    return std::calloc(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns),
                       static_cast<std::size_t>(elementSize));
}

void FreeArrayBlock(void* block) { std::free(block); }

// A request for 0 bytes is turned into 1, so a successful call never returns the null pointer.
void* AllocateBlock(std::size_t bytes) { return std::calloc(bytes ? bytes : 1, 1); }
