/*
 * Keeps one account per thread, opened by a Scope, and holds against it the memory libxml2
 * allocates, the text reported and the time passed. The allocator hooks are called from C code and
 * do not throw: they refuse the memory and set a flag, which spent() and check() look at together
 * with the clock. Text and blocks are checked as they are added and throw at once. A thread
 * without an account is not limited.
 */
#include "ConversionBudget.h"

#include "ConversionLimits.h"
#include "ServiceFailure.h"

#include <libxml/xmlmemory.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

struct Account {
    ConversionBudget::Limits limits;
    std::chrono::steady_clock::time_point deadline;
    std::int64_t characters = 0;
    std::int64_t blocks = 0;
    std::int64_t markupPeak = 0;
    bool markupRefused = false;
};

thread_local std::optional<Account> t_account;
// Bytes of markup the thread holds; counted even outside a scope, so that a
// tree freed inside one does not count twice.
thread_local std::int64_t t_markupBytes = 0;

constexpr std::int64_t kTrimAbove = 64 * 1024 * 1024;

QString refusal(const QString& what)
{
    return QStringLiteral("This document %1, too much to arc in one go. Please split it into smaller parts.").arg(what);
}

} // namespace

/// libxml2's allocator, counting what each thread holds. A parse that would
/// pass the budget gets no memory: libxml2 stops it cleanly, and check()
/// then says why.
struct MarkupAllocator {
    // Takes the real size of the block, which may be more than was asked for, so that release()
    // subtracts what allocate() added. Null counts as nothing, which also covers a failed
    // malloc().
    static std::int64_t usable(void* p) { return p ? static_cast<std::int64_t>(malloc_usable_size(p)) : 0; }

    // Tells whether this many more bytes would pass the limit; landing exactly on it is allowed. A
    // refusal sticks to the account even if memory is freed later, so check() can still report it.
    static bool refuse(std::size_t size)
    {
        if (!t_account)
            return false;
        if (t_markupBytes + static_cast<std::int64_t>(size) <= t_account->limits.markupBytes)
            return false;
        t_account->markupRefused = true;
        return true;
    }

    static void notePeak()
    {
        if (t_account && t_markupBytes > t_account->markupPeak)
            t_account->markupPeak = t_markupBytes;
    }

    static void* allocate(std::size_t size)
    {
        if (refuse(size))
            return nullptr;
        void* p = std::malloc(size);
        t_markupBytes += usable(p);
        notePeak();
        return p;
    }

    static void release(void* p)
    {
        // Measured before the block is freed, as its size cannot be asked for afterwards.
        t_markupBytes -= usable(p);
        std::free(p);
    }

    static void* reallocate(void* p, std::size_t size)
    {
        const std::int64_t before = usable(p);
        // Only growth has to fit the budget: going from 1000 usable bytes to 1500 asks for 500. On
        // refusal the old block stays valid and counted, as it does when realloc() fails.
        if (static_cast<std::int64_t>(size) > before && refuse(size - static_cast<std::size_t>(before)))
            return nullptr;
        void* q = std::realloc(p, size);
        if (q)
            t_markupBytes += usable(q) - before;
        notePeak();
        return q;
    }

    static char* duplicate(const char* text)
    {
        const std::size_t size = std::strlen(text) + 1;
        // Goes through allocate() so that copied strings count towards the budget too.
        auto* copy = static_cast<char*>(allocate(size));
        if (copy)
            std::memcpy(copy, text, size);
        return copy;
    }
};

namespace {
// Set before main, and so before libxml2 is first used.
const bool allocatorInstalled = xmlMemSetup(MarkupAllocator::release, MarkupAllocator::allocate,
                                              MarkupAllocator::reallocate, MarkupAllocator::duplicate)
    == 0;
} // namespace

ConversionBudget::Limits ConversionBudget::defaults()
{
    return {ConversionLimits::kConversionTimeBudget, ConversionLimits::kMaxMarkupBytes,
            ConversionLimits::kMaxTextCharacters, ConversionLimits::kMaxTextBlocks};
}

ConversionBudget::Scope::Scope(Limits limits)
{
    Q_UNUSED(allocatorInstalled);
    // A thread can have one Scope at a time: this replaces an account already open, and the
    // destructor empties it without restoring an earlier one. The steady clock keeps the deadline
    // unmoved when the system time is changed.
    t_account = Account{limits, std::chrono::steady_clock::now() + limits.time};
    t_markupBytes = 0;
}

ConversionBudget::Scope::~Scope()
{
    // A large tree, freed, stays with the process unless handed back: the
    // replica would keep the memory of its largest document ever read.
    const bool large = t_account->markupPeak > kTrimAbove;
    // The peak goes with the account, so it had to be compared before this. Peaks of 64 MiB or
    // less skip the trim.
    t_account.reset();
    if (large)
        malloc_trim(0);
}

void ConversionBudget::addText(std::int64_t characters)
{
    if (!t_account)
        return;
    t_account->characters += characters;
    // The new block is counted before the check: with a limit of 250,000 blocks, the 250,001st
    // throws.
    checkTotal(t_account->characters, ++t_account->blocks);
}

void ConversionBudget::refuseText()
{
    // The default bound of 4 * 1024 * 1024 characters appears in the message as 4.2 million.
    const std::int64_t bound = t_account ? t_account->limits.textCharacters : ConversionLimits::kMaxTextCharacters;
    throw ServiceFailure(422, refusal(QStringLiteral("holds more than %1 million characters of text")
                                          .arg(double(bound) / 1e6, 0, 'f', 1)));
}

// Compares totals the caller has counted without adding them to the account, so calling it does
// not use up any budget.
void ConversionBudget::checkTotal(std::int64_t characters, std::int64_t blocks)
{
    if (!t_account)
        return;
    if (characters > t_account->limits.textCharacters)
        refuseText();
    if (blocks > t_account->limits.textBlocks)
        throw ServiceFailure(
            422, refusal(QStringLiteral("holds more than %1 paragraphs").arg(t_account->limits.textBlocks)));
}

bool ConversionBudget::spent()
{
    // Has to test the same conditions as check(), or a loop that stops on this would find no
    // exception thrown afterwards.
    return t_account && (t_account->markupRefused || std::chrono::steady_clock::now() > t_account->deadline);
}

void ConversionBudget::check()
{
    if (!t_account)
        return;
    // Looked at before the clock, so a conversion that ran out of both is told about the memory.
    if (t_account->markupRefused)
        throw ServiceFailure(422, refusal(QStringLiteral("needs more than %1 MB of memory to read")
                                              .arg(t_account->limits.markupBytes / (1024 * 1024))));
    // The default of 270,000 ms is shown as 4.5 minutes.
    if (std::chrono::steady_clock::now() > t_account->deadline)
        throw ServiceFailure(422, refusal(QStringLiteral("takes longer than %1 minutes to convert")
                                              .arg(double(t_account->limits.time.count()) / 60000.0, 0, 'f', 1)));
}
