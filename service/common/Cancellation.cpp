/*
 * Keeps a per-thread pointer to the running job's token, which a Scope sets and puts back on
 * leaving, so scopes can nest; the token has to outlive its Scope.
 */
#include "Cancellation.h"

#include "ConversionBudget.h"
#include "ServiceFailure.h"

namespace {
thread_local const Cancellation* t_current = nullptr;
}

bool Cancellation::requested()
{
    return (t_current && t_current->cancelled()) || ConversionBudget::spent();
}

const Cancellation* Cancellation::current()
{
    return t_current;
}

void Cancellation::check()
{
    // Comes first, so a spent budget gives its 422 even when a stop was also asked for.
    ConversionBudget::check();
    if (t_current && t_current->cancelled())
        throw ServiceFailure(503, QStringLiteral("The conversion was stopped before it was finished."));
}

Cancellation::Scope::Scope(const Cancellation& token) : m_previous(t_current)
{
    t_current = &token;
}

Cancellation::Scope::~Scope()
{
    t_current = m_previous;
}
