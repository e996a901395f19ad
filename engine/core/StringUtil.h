// Small text helpers shared by the engine. Heap copies come from malloc and
// are freed with free(); null in gives null out.
#pragma once

#include <cstddef>

char* EngineStrDup(const char* sz);
// Copies sz into szBuf (nSize bytes), cut to fit and terminated. 0 with szBuf
// untouched when either is null or nSize is 0.
int EngineStrCopy(char* szBuf, size_t nSize, const char* sz);
// Case-insensitive comparison over ASCII letters; nulls sort first.
int EngineStrICmp(const char* a, const char* b);
int EngineStrNICmp(const char* a, const char* b, size_t n);
// 1 when szPrefix is a beginning of sz, ignoring ASCII case.
int EngineStrIPrefix(const char* szPrefix, const char* sz);
