/*
 * Supplies the drop zone's wording from static functions, behind one instance that C++ and the QML
 * engine share.
 */
#include "DropzoneTexts.h"

#include <QJSEngine>
#include <QQmlEngine>

DropzoneTexts& DropzoneTexts::instance()
{
    // Created on first use and never deleted, so the reference stays valid until the program ends.
    static DropzoneTexts* texts = new DropzoneTexts;
    return *texts;
}

DropzoneTexts* DropzoneTexts::create(QQmlEngine*, QJSEngine*)
{
    DropzoneTexts* texts = &instance();
    // Otherwise the QML engine could delete the object while instance() still hands it out.
    QJSEngine::setObjectOwnership(texts, QJSEngine::CppOwnership);
    return texts;
}

QString DropzoneTexts::title(bool split, bool dragging)
{
    if (split)
        return dragging ? QStringLiteral("Release to add your files") : QStringLiteral("Drop more files here");
    return dragging ? QStringLiteral("Release to add your file") : QStringLiteral("Drop your document here");
}

QString DropzoneTexts::subtitle(bool split, bool dragging)
{
    if (!dragging)
        return QStringLiteral("or click to browse your files");
    return split ? QStringLiteral("Drop them anywhere in this area") : QStringLiteral("Drop it anywhere in this area");
}

QString DropzoneTexts::countLabel(int shown)
{
    // Only exactly 1 takes the singular, so 0 gives "0 FILES".
    return QStringLiteral("ADDED \u00B7 ") + QString::number(shown)
         + (shown == 1 ? QStringLiteral(" FILE") : QStringLiteral(" FILES"));
}
