/*
 * Turns the repository's savedCountChanged signal into a mark that stays until open() is called,
 * and into an animation request per signal unless reduced motion is on.
 */
#include "LibraryButtonState.h"

#include "LibraryRepository.h"
#include "Navigator.h"
#include "ReducedMotion.h"

LibraryButtonState::LibraryButtonState(QObject* parent)
    : LibraryButtonState(LibraryRepository::instance(), parent)
{
}

LibraryButtonState::LibraryButtonState(LibraryRepository& repository, QObject* parent)
    : QObject(parent)
{
    // The connection ends with this object: a removed button hears nothing.
    connect(&repository, &LibraryRepository::savedCountChanged, this, &LibraryButtonState::arcSaved);
}

void LibraryButtonState::arcSaved()
{
    // Only the flip is announced: a second save before the click emits no markedChanged.
    if (!m_marked) {
        m_marked = true;
        emit markedChanged();
    }
    if (!ReducedMotion::instance().enabled())
        emit iconAnimationRequested();
}

void LibraryButtonState::open()
{
    if (m_marked) {
        m_marked = false;
        emit markedChanged();
    }
    Navigator::instance().showLibrary();
}
