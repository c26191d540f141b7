#pragma once

// A value on cache lines of its own. Threads that each write their own
// element of an array slow one another down when neighbouring elements share
// a line: every write takes the line away from the other cores.
template <class T>
struct alignas(64) CacheAligned {
    T value;
};
