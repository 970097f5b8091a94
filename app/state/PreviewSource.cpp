/*
 * Resolves the inputs of a preview into one address to load. A changed input raises inputChanged,
 * which runs resolve; that lists the candidates in order of preference and either settles at once
 * or first checks for stored files in the background. Both ways end in choose and settle, which
 * publish the result. While QML builds the object, resolve holds back until componentComplete, and
 * a generation number discards answers overtaken by a later input.
 */
#include "PreviewSource.h"

#include "ArcApiClient.h"
#include "ArcFolder.h"
#include "Background.h"
#include "PreviewAddress.h"

#include <QFileInfo>
#include <QCoroTask>

#include <algorithm>
#include <QPointer>

PreviewSource::PreviewSource(QObject* parent)
    : PreviewSource(ArcApiClient::defaultBaseUrl(), parent)
{
}

PreviewSource::PreviewSource(QUrl serviceUrl, QObject* parent)
    : QObject(parent)
    , m_serviceUrl(std::move(serviceUrl))
{
    connect(this, &PreviewSource::inputChanged, this, &PreviewSource::resolve);
}

// Exhausts one candidate before trying the next: an allowed address of the first wins over a
// stored copy of the second.
QUrl PreviewSource::choose(const QList<Candidate>& candidates, const QUrl& serviceUrl)
{
    for (const Candidate& candidate : candidates) {
        if (candidate.stored && !candidate.storedPath.isEmpty())
            return QUrl::fromLocalFile(candidate.storedPath);
        if (const auto address = PreviewAddress::allowed(candidate.address, serviceUrl))
            return *address;
    }
    return {};
}

void PreviewSource::setPdfPath(const QString& path)
{
    if (path == m_pdfPath)
        return;
    m_pdfPath = path;
    emit inputChanged();
}

void PreviewSource::setPreviewUrl(const QString& address)
{
    if (address == m_previewUrl)
        return;
    m_previewUrl = address;
    emit inputChanged();
}

void PreviewSource::setOriginalPreviewUrl(const QString& address)
{
    if (address == m_originalPreviewUrl)
        return;
    m_originalPreviewUrl = address;
    emit inputChanged();
}

void PreviewSource::setChoice(Choice choice)
{
    if (choice == m_choice)
        return;
    m_choice = choice;
    emit inputChanged();
}

QList<PreviewSource::Candidate> PreviewSource::candidates() const
{
    const auto candidate = [this](ArcFolder::Preview which, const QString& address) {
        return Candidate{m_pdfPath.isEmpty() ? QString() : ArcFolder::previewPathFor(m_pdfPath, which), false,
                         address};
    };
    const Candidate arced = candidate(ArcFolder::Preview::arced, m_previewUrl);
    const Candidate original = candidate(ArcFolder::Preview::original, m_originalPreviewUrl);
    switch (m_choice) {
    case Choice::Arced:
        return {arced};
    case Choice::Original:
        return {original};
    case Choice::ArcedElseOriginal:
        break;
    }
    return {arced, original};
}

void PreviewSource::classBegin()
{
    m_building = true;
    // Already true before the first look, so resolve does not announce it again and settle reports
    // its end.
    m_pending = true;
}

void PreviewSource::componentComplete()
{
    m_building = false;
    resolve();
}

void PreviewSource::resolve()
{
    if (m_building)
        return;
    // Counted up before the direct path too, so that an earlier look still running cannot
    // overwrite its result.
    const quint64 generation = ++m_generation;
    const QList<Candidate> list = candidates();
    const bool anyStored = std::any_of(list.cbegin(), list.cend(), [](const Candidate& c) {
        return !c.storedPath.isEmpty();
    });
    if (!anyStored) {
        settle(choose(list, m_serviceUrl));
        return;
    }
    if (!m_pending) {
        m_pending = true;
        emit pendingChanged();
    }
    auto look = [list] {
        QList<Candidate> found = list;
        for (Candidate& c : found)
            c.stored = !c.storedPath.isEmpty() && QFileInfo(c.storedPath).isFile();
        return found;
    };
    // Captures nothing and takes its values as parameters: these live in the coroutine's frame,
    // while captures would go with the lambda at the end of resolve. The QPointer covers an object
    // deleted during the wait.
    auto looking = [](QPointer<PreviewSource> self, quint64 generation, auto job) -> QCoro::Task<void> {
        const QList<Candidate> found = co_await runInBackground(std::move(job));
        // A newer input has been set meanwhile: its own look decides.
        if (self && self->m_generation == generation)
            self->settle(choose(found, self->m_serviceUrl));
    };
    auto running = looking(QPointer<PreviewSource>(this), generation, std::move(look));
}

void PreviewSource::settle(const QUrl& url)
{
    // The url goes first, so the new address is in place when pendingChanged arrives.
    if (url != m_url) {
        m_url = url;
        emit urlChanged();
    }
    if (m_pending) {
        m_pending = false;
        emit pendingChanged();
    }
}
