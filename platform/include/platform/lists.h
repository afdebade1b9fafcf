#pragma once
// ElementList: a doubly linked list of fixed-size records with a current element; and zero-filled arrays.
#include <cstddef>

struct ElementList;

ElementList* CreateLinkedList(int recordSize);
void DeleteLinkedList(ElementList* list);
// A zero-filled record after the current one (at the head when none is current); it becomes current.
void* InsertListElement(ElementList* list);
// The element after the current one (the first when none is current) becomes current and is returned;
// at the end nullptr is returned and the current element stays on the last one.
void* StepListElement(ElementList* list);
void RewindList(ElementList* list);         // no element current
// Removes the current element; the one before it becomes current (none when it was the first).
void RemoveListElement(ElementList* list);
void EmptyList(ElementList* list);
int GetListSize(ElementList* list);
void* CurrentListElement(ElementList* list);  // nullptr when none is current

// count + 1 zero-filled elements (the caller passes its highest index + 1).
void* AllocateArray(int count, int elementSize);
void* AllocateMultiArray(int rows, int columns, int elementSize);  // first index major
void FreeArrayBlock(void* block);
void* AllocateBlock(std::size_t bytes);  // zero-filled
