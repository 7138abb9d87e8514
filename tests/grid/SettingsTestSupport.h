#pragma once
// Checks shared by the tests of the grid's settings objects: a table of
// defaults and a counter of change notices.
#include "rtl/Classes.h"

#include <gtest/gtest.h>

#include <vector>

// One property: its name, and whether it reads the value of the defaults
// table. A plain function, not std::function: the tables hold some hundred
// lambdas, and each std::function of one costs the compiler its own set of
// templates.
template <class T>
struct TDefault {
    const char* Name;
    bool (*Holds)(const T&);
};

template <class T>
void ExpectDefaults(const T& Object, const std::vector<TDefault<T>>& Table)
{
    for (const TDefault<T>& D : Table)
        EXPECT_TRUE(D.Holds(Object)) << D.Name;
}

#define DEFAULT_OF(Type, Property, Value) \
    TDefault<Type> { #Property, [](const Type& O) { return O.Property() == (Value); } }

// Counts the notices of an OnChange-like event.
struct TNoticeCounter {
    Integer Count = 0;
    TNotifyEvent Event() { return [this](TObject*) { ++Count; }; }
};
