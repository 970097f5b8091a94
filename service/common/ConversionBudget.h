#pragma once

#include <QString>

#include <chrono>
#include <cstdint>

/// @brief What one conversion may spend: time, the memory its parsed markup
/// holds, and the text and blocks it reads, whatever kind of document it is.
///
/// The conversion's worker opens a Scope for the job's length; the readers
/// and writers deep inside it count against the calling thread's budget
/// without being handed it. A spent budget ends the conversion with a 422,
/// the other conversions of the service go on.
class ConversionBudget {
public:
    struct Limits {
        std::chrono::milliseconds time;
        std::int64_t markupBytes;
        std::int64_t textCharacters;
        std::int64_t textBlocks;
    };
    [[nodiscard]] static Limits defaults();

    /// Makes a fresh budget the calling thread's until the scope ends.
    class Scope {
    public:
        explicit Scope(Limits limits = defaults());
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    /// Counts one block of this many characters read; throws ServiceFailure
    /// (422) when the text or the blocks pass the bound.
    static void addText(std::int64_t characters);
    /// Throws ServiceFailure (422) when a document's whole text passes the bound.
    static void checkTotal(std::int64_t characters, std::int64_t blocks);
    /// Throws the refusal of checkTotal() for a text known to pass the bound.
    [[noreturn]] static void refuseText();
    /// Throws ServiceFailure (422) when the time or the markup's memory is
    /// spent. Cheap enough to call once per element.
    static void check();
    /// Whether check() would throw: for loops that cannot throw themselves.
    [[nodiscard]] static bool spent();

private:
    friend struct MarkupAllocator;
};
