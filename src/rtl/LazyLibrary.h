#pragma once
// Functions of a shared library opened at the first call of one of them
// instead of being linked: a library used only when the user asks for its
// work (the office files, enhanced metafiles) is neither loaded nor
// relocated at start-up.
#include <cstddef>

// The address of Name in Library (opened at the first need and kept open);
// raises Exception when either cannot be found.
void* LazySymbol(const char* Library, const char* Name);

template <std::size_t N>
struct TSymbolName {
    char Text[N] = {};
    constexpr TSymbolName(const char (&S)[N])
    {
        for (std::size_t I = 0; I < N; ++I)
            Text[I] = S[I];
    }
};

template <TSymbolName Library, TSymbolName Name, typename Function>
struct TLazyFunction;

// Call has the function's own signature; the address is looked up once.
template <TSymbolName Library, TSymbolName Name, typename Result, typename... Args>
struct TLazyFunction<Library, Name, Result (*)(Args...)> {
    static Result Call(Args... Arguments)
    {
        static const auto Function = reinterpret_cast<Result (*)(Args...)>(LazySymbol(Library.Text, Name.Text));
        return Function(Arguments...);
    }
};

// The function Name of Library, to call as the library's own.
template <TSymbolName Library, TSymbolName Name, typename Function>
constexpr auto LazyFunction = &TLazyFunction<Library, Name, Function>::Call;
